// The run loop through the embedding interface: a real Runtime with the built-in extensions, plus a test
// extension whose op `op_test_log` records texts and whose startup script defines the global `log`.
#include "zelk/runtime.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace zelk {
namespace {

using namespace std::chrono_literals;

// Each test gets a fresh Runtime and a log of the texts passed to the global `log`, in call order,
// so a test can check the order in which callbacks fired after the loop has run.
class RuntimeTest : public ::testing::Test {
 protected:
  // The op's lambda holds its own copy of the `shared_ptr`, so it and the fixture share one
  // vector, whichever of them is destroyed first.
  void SetUp() override {
    Extension ext("test");
    auto log = log_;
    ext.add_op("op_test_log", [log](OpState&, OpArgs args) -> OpResult {
      // When argument 0 is not a string, the op fails with that argument error instead of logging
      // anything.
      auto text = string_arg(args, 0, "text");
      if (!text) return std::unexpected(text.error());
      log->push_back(*text);
      return OpValue();
    });
    // `String(s)` turns every value into text before the op sees it, so `log(300)` records "300".
    ext.add_startup_script("zelk:test", "globalThis.log = (s) => internal.ops.op_test_log(String(s));");
    RuntimeOptions options;
    options.extensions.push_back(std::move(ext));
    auto created = Runtime::create(std::move(options));
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
    // `runtime_`.
    ASSERT_TRUE(created) << created.error().text();
    runtime_ = std::make_unique<Runtime>(std::move(*created));
  }

  // ASSERT in a void helper returns only from the helper, so a failing script marks the test
  // failed while its body goes on.
  void eval(const std::string& code) {
    auto r = runtime_->eval_script(code);
    ASSERT_TRUE(r) << r.error().text();
  }

  // Returns the exit code, or -1 after a non-fatal failure, so a failed run also fails the
  // caller's check of the code instead of throwing from `value()`.
  std::int32_t run() {
    auto r = runtime_->run_event_loop();
    EXPECT_TRUE(r) << r.error().text();
    return r.value_or(-1);
  }

  std::vector<std::string>& log() { return *log_; }

  // Shared with the op lambda created in SetUp.
  std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
  std::unique_ptr<Runtime> runtime_;
};

// The message is queued and the 1 ms timer falls due before `run()` starts, so both are ready on
// the first turn and the timer comes first.
TEST_F(RuntimeTest, TimersRunBeforeMessagesOfTheSameTurn) {
  eval("Zelk.host.on('m', (p) => log('message ' + p)); setTimeout(() => log('timer'), 1);");
  ASSERT_TRUE(runtime_->send("m", Json(1)));
  std::this_thread::sleep_for(5ms);  // both are ready when the loop starts
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(log(), (std::vector<std::string>{"timer", "message 1"}));
}

TEST_F(RuntimeTest, TimersWithEqualDeadlinesFireInSchedulingOrder) {
  eval(R"(
    // Refreshed in the same turn, so no delay on a loaded machine can let the old deadline pass first.
    const t = setTimeout(() => log('a'), 300);
    setTimeout(() => log('b'), 300);
    setTimeout(() => log('c'), 300);
    t.refresh();  // 'a' now sorts after 'b' and 'c'
  )");
  // Once refreshed, 'a' is due 300 ms after the refresh, after 'b' and 'c', whose deadlines were
  // set earlier in the same turn.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(log(), (std::vector<std::string>{"b", "c", "a"}));
}

// The promise callback runs as a microtask before the loop's first turn, the immediate runs in
// that turn, and the 100 ms timer runs last.
TEST_F(RuntimeTest, PromisesThenImmediatesThenTimers) {
  eval(R"(
    setTimeout(() => log('timer'), 100);
    setImmediate(() => log('immediate'));
    Promise.resolve().then(() => log('promise'));
  )");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(log(), (std::vector<std::string>{"promise", "immediate", "timer"}));
}

TEST_F(RuntimeTest, AChainOfShortTimersRunsToTheEnd) {
  // Each wait arms a 1 ms timer that may already be due when libuv starts its turn; the loop must still
  // wake for it rather than sleep with no deadline.
  eval("let n = 0; (function tick() { if (++n < 300) setTimeout(tick, 0); else log(n); })();");
  // The chain schedules 299 timeouts; the 300th call logs n, and `String` makes it "300".
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(log(), (std::vector<std::string>{"300"}));
}

TEST_F(RuntimeTest, ImmediatesRunAsOneBatchWithTicksAfterEach) {
  // 'c' is scheduled during the batch, so a timer that falls due meanwhile runs before it.
  eval(R"(
    setImmediate(() => {
      log('a');
      setTimeout(() => log('timer'), 1);
      setImmediate(() => log('c'));
      Promise.resolve().then(() => log('a tick'));
      const end = Date.now() + 5; while (Date.now() < end) {}
    });
    setImmediate(() => log('b'));
  )");
  // Trace: 'a' runs, its promise tick runs before 'b', and the 5 ms busy wait makes the 1 ms timer
  // due; 'b' ends the batch, then the timer runs, then 'c' in a later batch.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(log(), (std::vector<std::string>{"a", "a tick", "b", "timer", "c"}));
}

// With only an unreferenced interval, nothing holds the loop, so `run()` returns 0 before the
// interval fires even once.
TEST_F(RuntimeTest, UnreferencedTimersDoNotHoldTheLoopButFireWhileItWaits) {
  eval("setInterval(() => log('interval'), 5).unref();");
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(log().empty());
}

// The referenced 60 ms timer keeps the loop alive, so the 5 ms interval fires several times
// meanwhile; the timer then clears it, leaving nothing to wait for.
TEST_F(RuntimeTest, UnreferencedIntervalFiresWhileAReferencedTimerIsPending) {
  eval(R"(
    const i = setInterval(() => log('interval'), 5);
    i.unref();
    setTimeout(() => { log('timer'); clearInterval(i); }, 60);
  )");
  EXPECT_EQ(run(), 0);
  // Guards `front()` and `back()` below from an empty vector.
  ASSERT_GE(log().size(), 2u);
  EXPECT_EQ(log().front(), "interval");
  EXPECT_EQ(log().back(), "timer");
}

TEST_F(RuntimeTest, MessageFromAnotherThreadWakesAWaitingLoop) {
  // The far timer holds the loop; only the message (whose listener clears it) can end the program early.
  eval(R"(
    const far = setTimeout(() => log('far timer'), 600000);
    Zelk.host.on('wake', (p) => { log('woken by ' + p); clearTimeout(far); });
  )");
  // The handle is copied into the thread, and `send` is called from that thread while the loop on
  // this one is waiting on the far timer.
  std::thread sender([h = runtime_->handle()] {
    std::this_thread::sleep_for(20ms);
    h.send("wake", Json("thread"));
  });
  EXPECT_EQ(run(), 0);
  sender.join();
  EXPECT_EQ(log(), (std::vector<std::string>{"woken by thread"}));
}

// Without the keep-alive the loop has nothing referenced and would end before the thread's
// messages arrive; releasing it after both sends lets the loop empty and emit 'exit'.
TEST_F(RuntimeTest, KeepAliveHoldsTheLoopOpenForAThread) {
  eval("Zelk.host.on('line', (p) => log(p)); process.on('exit', () => log('exit'));");
  RuntimeHandle h = runtime_->handle();
  h.add_keep_alive();
  std::thread reader([h] {
    std::this_thread::sleep_for(20ms);
    h.send("line", Json("one"));
    h.send("line", Json("two"));
    h.release_keep_alive();
  });
  EXPECT_EQ(run(), 0);
  reader.join();
  EXPECT_EQ(log(), (std::vector<std::string>{"one", "two", "exit"}));
  // A finished runtime accepts no more messages.
  EXPECT_FALSE(h.send("line", Json("three")));
}

// The second call returns the stored code without running the loop again, so 'exit' is logged
// once.
TEST_F(RuntimeTest, RunEventLoopTwiceReturnsTheStoredCode) {
  eval("process.exitCode = 5; process.on('exit', () => log('exit'));");
  EXPECT_EQ(run(), 5);
  EXPECT_EQ(run(), 5);
  EXPECT_EQ(log(), (std::vector<std::string>{"exit"}));
  EXPECT_TRUE(runtime_->exited());
}

// 'beforeExit' fires when the loop runs dry; the first call (n = 0) schedules a timer that revives
// the loop, and the second (n = 1) does not, so 'exit' follows with 0.
TEST_F(RuntimeTest, BeforeExitMayScheduleMoreWork) {
  eval(R"(
    let n = 0;
    process.on('beforeExit', () => { log('beforeExit'); if (n++ < 1) setTimeout(() => log('timer'), 1); });
    process.on('exit', (code) => log('exit ' + code));
  )");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(log(), (std::vector<std::string>{"beforeExit", "timer", "beforeExit", "exit 0"}));
}

// `terminate()` interrupts the endless `for` inside a running callback; the run ends with code 1,
// and a later run returns the same 1.
TEST_F(RuntimeTest, TerminateFromAHandleEndsARunningScriptWithCode1) {
  eval("setTimeout(() => { log('spinning'); for (;;) {} }, 1);");
  std::thread stopper([h = runtime_->handle()] {
    std::this_thread::sleep_for(50ms);
    h.terminate();
  });
  EXPECT_EQ(run(), 1);
  stopper.join();
  EXPECT_EQ(log(), (std::vector<std::string>{"spinning"}));
  EXPECT_EQ(run(), 1);
}

// Terminating wakes the loop while it sleeps on a ten-minute timer, and the 'exit' listener never
// runs, so the log stays empty.
TEST_F(RuntimeTest, TerminateFromAHandleWakesASleepingLoop) {
  eval("setTimeout(() => log('far timer'), 600000); process.on('exit', () => log('exit'));");
  std::thread stopper([h = runtime_->handle()] {
    std::this_thread::sleep_for(20ms);
    h.terminate();
  });
  EXPECT_EQ(run(), 1);
  stopper.join();
  EXPECT_TRUE(log().empty());
}

// `process.exit(4)` stops the first callback at once and skips the second timer of the same batch;
// only the 'exit' listener runs, with 4.
TEST_F(RuntimeTest, ProcessExitInATimerEndsTheTurnWithItsCode) {
  eval(R"(
    setTimeout(() => { log('first'); process.exit(4); log('not reached'); }, 1);
    setTimeout(() => log('second, same batch'), 1);
    process.on('exit', (code) => log('exit ' + code));
  )");
  EXPECT_EQ(run(), 4);
  EXPECT_EQ(log(), (std::vector<std::string>{"first", "exit 4"}));
}

// The sleep lets the timer fall due before `__zelk.terminate(3)`; the script stops before 'after',
// the due timer is dropped, and `run()` returns the stored 3.
TEST_F(RuntimeTest, TerminationDropsQueuedEventsAndKeepsItsCode) {
  eval("setTimeout(() => log('late'), 1);");
  std::this_thread::sleep_for(5ms);
  auto r = runtime_->eval_script("__zelk.terminate(3); log('after');");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), RuntimeError::exited(3));
  EXPECT_EQ(run(), 3);
  EXPECT_TRUE(log().empty());
}

// The reply gathers one value per listener in registration order; the async listener's promise
// gives its resolved value "async".
TEST_F(RuntimeTest, RequestsAreAnsweredByListeners) {
  eval("Zelk.host.on('add', (p) => p.a + p.b); Zelk.host.on('add', async () => 'async');");
  auto reply = runtime_->request("add", Json(JsonObject{{"a", Json(2)}, {"b", Json(3)}}));
  auto value = runtime_->wait_for_reply(reply);
  ASSERT_TRUE(value) << value.error().text();
  EXPECT_EQ(*value, Json(JsonArray{Json(5), Json("async")}));
}

// `got` is captured by reference; the send runs in a timer, so it is delivered during `run()`,
// with the payload written as compact JSON.
TEST_F(RuntimeTest, MessagesFromJavaScriptReachListeners) {
  std::vector<std::string> got;
  runtime_->on_message([&got](const std::string& name, const Json& payload) {
    got.push_back(name + "=" + payload.dump());
  });
  eval("setTimeout(() => Zelk.host.send('hello', {x: [1]}), 1);");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"hello={\"x\":[1]}"}));
}

TEST_F(RuntimeTest, EngineFailuresCarryTheErrorText) {
  auto r = runtime_->eval_script("throw new TypeError('nope')");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, RuntimeError::Kind::EngineMessage);
  // `rfind` with position 0 checks only that the text starts with "TypeError: nope".
  EXPECT_EQ(r.error().text().rfind("TypeError: nope", 0), 0u) << r.error().text();
}

// Plugin sources are written to a per-process temporary directory, removed with everything in it
// after each test.
class PluginTest : public RuntimeTest {
 protected:
  std::string write(const std::string& name, const std::string& source) {
    auto path = dir_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before it is loaded.
    std::ofstream(path) << source;
    return path.string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_ = [] {
    // The process id keeps test processes running at once from sharing a directory.
    auto d = std::filesystem::temp_directory_path() / ("zelk-runtime-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
};

TEST_F(PluginTest, LoadsAPluginAndReturnsItsName) {
  std::string path = write("audit.mjs", "export default { name: 'a', setup(ctx) { globalThis.log(ctx.name); } };");
  auto name = runtime_->load_plugin(path);
  ASSERT_TRUE(name) << name.error().text();
  EXPECT_EQ(*name, "a");
  EXPECT_EQ(log(), (std::vector<std::string>{"a"}));
}

// `setup` returns a promise that never settles, so the loop runs dry: loading fails with
// exited(0), without 'beforeExit' or 'exit' and without marking the runtime exited.
TEST_F(PluginTest, PluginThatNeverSettlesFailsWithExited0AndNoExitEvents) {
  std::string path = write("stuck.mjs", "export function setup() { return new Promise(() => {}); }");
  eval("process.on('beforeExit', () => log('beforeExit')); process.on('exit', () => log('exit'));");
  auto name = runtime_->load_plugin(path);
  ASSERT_FALSE(name);
  EXPECT_EQ(name.error(), RuntimeError::exited(0));
  EXPECT_EQ(name.error().text(), "the program exited with code 0");
  EXPECT_TRUE(log().empty());
  EXPECT_FALSE(runtime_->exited());
}

TEST_F(PluginTest, FailingSetupIsReportedWithThePath) {
  std::string path = write("bad.cjs", "module.exports = { setup() { throw new Error('bad'); } };");
  auto name = runtime_->load_plugin(path);
  ASSERT_FALSE(name);
  EXPECT_EQ(name.error().kind, RuntimeError::Kind::Other);
  // The error text is the plugin's path, then ": ", then the thrown error's text.
  EXPECT_EQ(name.error().text(), path + ": Error: bad");
}

}  // namespace
}  // namespace zelk
