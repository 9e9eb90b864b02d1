// The host bridge seen from an embedding application: messages and requests into JavaScript listeners,
// messages back out, plug-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "zelk/runtime.h"

namespace zelk {
namespace {

// Builds a runtime with default options and records a test failure with the error text if creation
// fails.
Runtime make_runtime() {
  auto rt = Runtime::create({});
  if (!rt) ADD_FAILURE() << rt.error().text();
  return std::move(*rt);
}

TEST(HostBridge, MessagesAndRequests) {
  Runtime rt = make_runtime();
  std::vector<std::pair<std::string, Json>> received;
  // Collects every message JavaScript sends out through host.send, in arrival order.
  rt.on_message([&](const std::string& name, const Json& payload) { received.emplace_back(name, payload); });
  auto setup = rt.eval_script(R"(
    const { host } = Zelk;
    host.on('ping', (p) => host.send('pong', { got: p }));
    host.on('sum', (p) => p.a + p.b);
    host.on('sum', (p) => Promise.resolve(p.a * p.b));
    host.on('sum', () => undefined);
    host.on('bad', () => 1);
    host.on('bad', () => { throw new TypeError('m'); });
    host.on('bad', () => { globalThis.thirdCalled = true; });
    host.once('once', () => host.send('once-ran'));
    host.send('ready');
  )");
  ASSERT_TRUE(setup) << setup.error().text();

  ASSERT_TRUE(rt.send("ping", Json(7)));
  auto sum = rt.request("sum", Json(JsonObject{{"a", Json(2)}, {"b", Json(3)}}));
  auto r = rt.wait_for_reply(sum);
  ASSERT_TRUE(r) << r.error().text();
  // The reply lists each listener's result in registration order: 2 + 3, the promise resolved to 2
  // * 3, and undefined as null.
  EXPECT_EQ(r->dump(), "[5,6,null]");

  // The second 'bad' listener throws, so the request fails with that error's text, and the third
  // listener is never called, leaving thirdCalled unset.
  auto bad = rt.wait_for_reply(rt.request("bad", Json()));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "TypeError: m");
  EXPECT_EQ(rt.eval_script("globalThis.thirdCalled === true")->dump(), "false");

  // A request with no listeners still succeeds, with an empty list.
  auto none = rt.wait_for_reply(rt.request("nobody", Json()));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->dump(), "[]");

  // The once listener answers only the first of these two sends.
  rt.send("once", Json());
  rt.send("once", Json());
  auto code = rt.run_event_loop();
  ASSERT_TRUE(code) << code.error().text();
  EXPECT_EQ(*code, 0);

  std::vector<std::string> names;
  for (auto& [name, payload] : received) names.push_back(name + payload.dump());
  // A send with no payload arrives as null, as in "readynull".
  EXPECT_EQ(names, (std::vector<std::string>{"readynull", "pong{\"got\":7}", "once-rannull"}));
}

TEST(HostBridge, Plugins) {
  namespace fs = std::filesystem;
  // The process id keeps the directory apart from other concurrent runs.
  fs::path dir = fs::temp_directory_path() / ("zelk-plugins-" + std::to_string(::getpid()));
  fs::create_directories(dir / "tools");
  std::ofstream(dir / "tools" / "index.js") << "module.exports = { setup(ctx) { ctx.send('hello', ctx.name); } };\n";
  std::ofstream(dir / "audit.mjs") << "export default { name: 'a' };\n";
  std::ofstream(dir / "broken.js") << "module.exports = { async setup() { throw new Error('bad'); } };\n";

  Runtime rt = make_runtime();
  std::vector<std::string> sent;
  rt.on_message([&](const std::string& name, const Json& payload) { sent.push_back(name + payload.dump()); });
  // The index.js plugin is expected to take its directory's name, while audit.mjs names itself
  // through its default export.
  EXPECT_EQ(rt.load_plugin((dir / "tools" / "index.js").string()).value_or("?"), "tools");
  EXPECT_EQ(rt.load_plugin((dir / "audit.mjs").string()).value_or("?"), "a");
  auto broken = rt.load_plugin((dir / "broken.js").string());
  ASSERT_FALSE(broken);
  // The rejected async setup fails the load, and the error text is the plugin's path, a colon,
  // then the error.
  EXPECT_EQ(broken.error().text(), (dir / "broken.js").string() + ": Error: bad");
  EXPECT_EQ(sent, (std::vector<std::string>{"hello\"tools\""}));
  auto listed = rt.eval_script("Zelk.plugins.map((p) => p.name)");
  ASSERT_TRUE(listed);
  // Only the two plugins that loaded are listed, in load order.
  EXPECT_EQ(listed->dump(), "[\"tools\",\"a\"]");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zelk
