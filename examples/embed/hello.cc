// The README's embedding example, built against the installed package by the test suite.
#include <cstdio>
#include <thread>

#include "zelk/runtime.h"

int main() {
  auto created = zelk::Runtime::create({});
  if (!created) {
    std::fprintf(stderr, "zelk: %s\n", created.error().text().c_str());
    return 1;
  }
  zelk::Runtime& runtime = *created;

  // Messages from JavaScript: host.send('greeting', ...) lands here, on this thread.
  runtime.on_message([](const std::string& name, const zelk::Json& payload) {
    std::printf("%s %s\n", name.c_str(), payload.dump().c_str());
  });

  // Listeners in JavaScript answer requests; a plug-in file could register them the same way.
  runtime.eval_script(R"(
    Zelk.host.on('add', ({ a, b }) => a + b);
    Zelk.host.on('tick', (n) => Zelk.host.send('greeting', { tick: n }));
  )");

  auto sum = runtime.wait_for_reply(runtime.request("add", zelk::JsonObject{{"a", 2}, {"b", 3}}));
  if (sum) std::printf("sum %s\n", sum->dump().c_str());  // [5]: one answer per listener

  // Another thread feeds messages through a handle; keep-alive holds the loop open meanwhile.
  zelk::RuntimeHandle handle = runtime.handle();
  handle.add_keep_alive();
  std::thread feeder([handle] {
    for (int i = 0; i < 3; ++i) handle.send("tick", i);
    handle.release_keep_alive();
  });
  auto code = runtime.run_event_loop();  // runs until nothing is left, then 'beforeExit' and 'exit'
  feeder.join();
  return code ? *code : 1;
}
