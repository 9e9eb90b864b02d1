// What an embedding application meets: several runtimes on threads of their own at once, a runtime destroyed
// while another thread still uses its handle, the application's own ops (bytes, failures, a module of its
// own), the per-entry time-out and the memory limit.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "zelk/runtime.h"

namespace zelk {
namespace {

using namespace std::chrono_literals;

Runtime make(RuntimeOptions options = {}) {
  auto created = Runtime::create(std::move(options));
  if (!created) ADD_FAILURE() << created.error().text();
  return std::move(*created);
}

Json eval(Runtime& rt, const std::string& code) {
  auto r = rt.eval_script(code);
  EXPECT_TRUE(r) << code << ": " << r.error().text();
  return r.value_or(Json("failed"));
}

// Each thread runs its own runtime, all at the same time: requests, timers, an op of its own and messages
// from another thread, each runtime seeing only its own values.
TEST(EmbeddingTest, SeveralRuntimesRunOnTheirOwnThreadsAtOnce) {
  constexpr int kThreads = 4;
  std::barrier all_created(kThreads);
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &all_created, &failures] {
      Extension ext("app");
      ext.add_op("op_app_id", [t](OpState&, OpArgs) -> OpResult { return OpValue(t); });
      ext.add_startup_script("app:start", "globalThis.appId = () => internal.ops.op_app_id();");
      RuntimeOptions options;
      options.extensions.push_back(std::move(ext));
      options.argv = {"runtime-" + std::to_string(t)};
      auto created = Runtime::create(std::move(options));
      all_created.arrive_and_wait();
      if (!created) {
        failures[t] = created.error().text();
        return;
      }
      Runtime& rt = *created;
      std::vector<std::string> got;
      rt.on_message([&got](const std::string& name, const Json& p) { got.push_back(name + p.dump()); });
      auto set = rt.eval_script(R"(
        let total = 0;
        Zelk.host.on('add', (k) => { total += k; return total * 10 + appId(); });
        Zelk.host.on('done', () => setTimeout(() => Zelk.host.send('total', [process.argv[1], total]), 5));
      )");
      if (!set) {
        failures[t] = set.error().text();
        return;
      }
      for (int i = 1; i <= 200; ++i) {
        auto r = rt.wait_for_reply(rt.request("add", Json(i)));
        Json want = JsonArray{Json(i * (i + 1) / 2 * 10 + t)};
        if (!r || *r != want) {
          failures[t] = "request " + std::to_string(i) + ": " + (r ? r->dump() : r.error().text());
          return;
        }
      }
      RuntimeHandle h = rt.handle();
      h.add_keep_alive();
      std::thread feeder([h] {
        h.send("done", Json());
        h.release_keep_alive();
      });
      auto code = rt.run_event_loop();
      feeder.join();
      std::string want = "total[\"runtime-" + std::to_string(t) + "\",20100]";
      if (!code || *code != 0 || got != std::vector<std::string>{want}) {
        failures[t] = "end: " + (got.empty() ? std::string("no message") : got[0]);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "runtime " << t;
}

// Destroying a runtime while another thread sends, holds keep-alive references and terminates through its
// handle: the handle's calls turn into no-ops (send reports false), nothing crashes or leaks.
TEST(EmbeddingTest, ARuntimeDestroyedWhileAnotherThreadUsesItsHandle) {
  for (int round = 0; round < 20; ++round) {
    auto rt = std::make_unique<Runtime>(make());
    eval(*rt, "let seen = 0; Zelk.host.on('m', () => { seen++; });");
    RuntimeHandle h = rt->handle();
    std::atomic<bool> started{false};
    std::atomic<int> refused{0};
    std::thread user([h, &started, &refused] {
      for (int i = 0; refused < 50; ++i) {
        if (!h.send("m", Json(i))) ++refused;
        h.add_keep_alive();
        h.release_keep_alive();
        if (i % 64 == 63) h.terminate();  // ends the program; later calls keep working on the dead handle
        started = true;
      }
    });
    while (!started) std::this_thread::yield();
    // Drive the loop a little (it may or may not have been terminated by then), then destroy the runtime
    // under the sending thread.
    (void)rt->eval_script("seen");
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 3));
    rt.reset();
    user.join();
    EXPECT_FALSE(h.send("m", Json(0)));
    h.terminate();
    h.release_keep_alive();
  }
}

// The application's own ops and module: bytes arrive as a Uint8Array, a failure as the error class with its
// message and properties, an asynchronous op's bytes through a promise.
TEST(EmbeddingTest, ApplicationOpsReturnBytesAndFail) {
  Extension ext("app");
  ext.add_op("op_app_bytes", [](OpState&, OpArgs args) -> OpResult {
    auto n = number_arg(args, 0, "n");
    if (!n) return std::unexpected(n.error());
    Bytes b;
    for (int i = 0; i < static_cast<int>(*n); ++i) b.push_back(static_cast<std::uint8_t>(250 + i));
    return OpValue(std::move(b));
  });
  ext.add_op("op_app_fail", [](OpState&, OpArgs) -> OpResult {
    return std::unexpected(OpError::make("RangeError", "the store is full").with_code("ERR_APP_FULL").with_prop("limit", Json(3)));
  });
  ext.add_op("op_app_io_fail", [](OpState&, OpArgs) -> OpResult {
    return std::unexpected(OpError::io(ENOENT, "open", "/app/missing"));
  });
  ext.add_async_op("op_app_bytes_later", [](OpState&, OpArgs) -> AsyncOpResult {
    PendingOp p;
    p.blocking = []() -> OpResult { return OpValue(Bytes{1, 2, 3}); };
    return p;
  });
  ext.add_source("app:store", R"(
    'use strict';
    const { op_app_bytes, op_app_fail, op_app_io_fail, op_app_bytes_later } = internal.ops;
    module.exports = { read: op_app_bytes, put: op_app_fail, open: op_app_io_fail, readLater: op_app_bytes_later };
  )");
  RuntimeOptions options;
  options.extensions.push_back(std::move(ext));
  Runtime rt = make(std::move(options));
  std::vector<Json> got;
  rt.on_message([&got](const std::string&, const Json& p) { got.push_back(p); });
  // As a program loads it: require() of the application's module name.
  auto code = rt.eval(R"(
    const store = require('app:store');
    const b = store.read(6);
    const out = [b instanceof Uint8Array, Buffer.from(b).toString('hex')];
    try { store.put(); } catch (e) { out.push(e instanceof RangeError, e.message, e.code, e.limit); }
    try { store.open(); } catch (e) { out.push(e.message, e.code, e.syscall, e.path); }
    Zelk.host.send('sync', out);
    store.readLater().then((b) => Zelk.host.send('later', Array.from(b)));
  )", false);
  ASSERT_TRUE(code) << code.error().text();
  EXPECT_EQ(*code, 0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], *Json::parse(R"([true,"fafbfcfdfeff",true,"the store is full","ERR_APP_FULL",3,
    "ENOENT: no such file or directory, open '/app/missing'","ENOENT","open","/app/missing"])"));
  EXPECT_EQ(got[1], Json(JsonArray{Json(1), Json(2), Json(3)}));
}

// A runaway entry ends at the time-out with a clear error, and the runtime goes on: later evaluations,
// requests and timers run. A runaway callback inside the loop ends run_event_loop with the same error.
TEST(EmbeddingTest, ThePerEntryTimeOutEndsARunawayScript) {
  RuntimeOptions options;
  options.timeout = 150ms;
  Runtime rt = make(std::move(options));
  auto r = rt.eval_script("for (;;) {}");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, RuntimeError::Kind::EngineMessage);
  EXPECT_EQ(r.error().text(), "Error: Script execution timed out after 150ms");
  EXPECT_EQ(eval(rt, "Zelk.host.on('spin', (n) => { if (n) for (;;) {} return 'done'; }); 'usable'"), Json("usable"));

  auto spun = rt.wait_for_reply(rt.request("spin", Json(true)));
  ASSERT_FALSE(spun);
  EXPECT_NE(spun.error().text().find("timed out after 150ms"), std::string::npos) << spun.error().text();
  auto fine = rt.wait_for_reply(rt.request("spin", Json(false)));
  ASSERT_TRUE(fine) << fine.error().text();
  EXPECT_EQ(*fine, Json(JsonArray{Json("done")}));
  // Each entry has its own budget: many short entries add up to far more than the limit.
  EXPECT_EQ(eval(rt, "let n = 0; for (let i = 0; i < 20; i++) setTimeout(() => { const t = Date.now(); "
                     "while (Date.now() - t < 20) {} n++; }, 1); 'set'"), Json("set"));
  auto code = rt.run_event_loop();
  ASSERT_TRUE(code) << code.error().text();
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(eval(rt, "n"), Json(20));

  Runtime rt2 = make([] {
    RuntimeOptions o;
    o.timeout = 150ms;
    return o;
  }());
  eval(rt2, "setTimeout(() => { for (;;) {} }, 1);");
  auto code2 = rt2.run_event_loop();
  ASSERT_FALSE(code2);
  EXPECT_EQ(code2.error().text(), "Error: Script execution timed out after 150ms");
  EXPECT_EQ(eval(rt2, "'usable'"), Json("usable"));
}

// The memory limit reached inside a callback (a request listener, a timer) fails that callback; what it held
// is collected and the runtime goes on. The thrown value is "InternalError: out of memory" when the engine
// can still allocate that error, else null (the engine has no memory reserved for it): both are accepted.
TEST(EmbeddingTest, TheMemoryLimitReachedInsideACallback) {
  RuntimeOptions options;
  options.memory_limit = 48u << 20;
  Runtime rt = make(std::move(options));
  eval(rt, R"(
    Zelk.host.on('grow', () => { const keep = []; for (;;) keep.push('x'.repeat(4096) + keep.length); });
    Zelk.host.on('small', (n) => n + 1);
  )");
  auto grown = rt.wait_for_reply(rt.request("grow", Json()));
  ASSERT_FALSE(grown);
  EXPECT_EQ(grown.error().kind, RuntimeError::Kind::Other);
  EXPECT_TRUE(grown.error().text() == "InternalError: out of memory" || grown.error().text() == "null")
      << grown.error().text();
  auto small = rt.wait_for_reply(rt.request("small", Json(41)));
  ASSERT_TRUE(small) << small.error().text();
  EXPECT_EQ(*small, Json(JsonArray{Json(42)}));

  eval(rt, R"(
    process.on('uncaughtException', (e) => Zelk.host.send('caught', e === null ? 'null' : e.name + ': ' + e.message));
    setTimeout(() => { const keep = []; for (;;) keep.push(new Array(1024).fill(keep.length)); }, 1);
  )");
  std::vector<std::string> got;
  rt.on_message([&got](const std::string& name, const Json& p) { got.push_back(name + " " + p.dump()); });
  auto code = rt.run_event_loop();
  ASSERT_TRUE(code) << code.error().text();
  EXPECT_EQ(*code, 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0] == "caught \"InternalError: out of memory\"" || got[0] == "caught \"null\"") << got[0];
}

}  // namespace
}  // namespace zelk
