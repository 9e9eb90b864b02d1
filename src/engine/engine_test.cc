/*
 * Tests the engine through a fixture that builds a fresh Engine with one test extension of sync
 * and async ops plus a startup script. Most tests then evaluate script text and compare its
 * completion value, rendered as JSON text. The start-operation callback records async ops in
 * started_ instead of running them. A test therefore completes an op itself with complete_op and
 * then drains with process_ticks_and_rejections. Later tests check what an entry returns after
 * termination or a timeout, and what the engine reports afterwards.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace zelk::engine {
namespace {

// Returns its arguments as one list, so a test can read back exactly how each value crossed into
// native code and back.
OpResult op_echo(OpState&, OpArgs args) {
  OpValue::List out(args.begin(), args.end());
  return OpValue(std::move(out));
}
// The failure from number_arg is passed through unchanged, so script sees a TypeError with code
// ERR_INVALID_ARG_TYPE that names "fd".
OpResult op_need_number(OpState&, OpArgs args) {
  auto n = number_arg(args, 0, "fd");
  if (!n) return std::unexpected(n.error());
  return OpValue(*n);
}
// Keys go in as zeta then alpha, yet the conversion test expects Object.keys to give alpha first,
// so insertion order does not carry over to the script object.
OpResult op_unordered(OpState&, OpArgs) {
  JsonObject o;
  o["zeta"] = Json(1);
  o["alpha"] = Json(2);
  return OpValue(std::move(o));
}
// The script sees ENOENT, the syscall "open" and the first argument as the errno, code, syscall
// and path keys of the thrown error.
OpResult op_missing_file(OpState&, OpArgs args) {
  return std::unexpected(OpError::io(ENOENT, "open", *string_arg(args, 0, "path")));
}
// Failing before any PendingOp exists gives script an already rejected promise, and the start
// callback is never called.
AsyncOpResult op_async_fail(OpState&, OpArgs) { return std::unexpected(OpError::make("RangeError", "nope")); }
// The closure holds the first argument, or undefined when there is none, so running blocking later
// yields it; op_async_ok(41) resolves with 41.
AsyncOpResult op_async_ok(OpState&, OpArgs args) {
  PendingOp p;
  p.blocking = [v = args.empty() ? OpValue() : args[0]]() -> OpResult { return v; };
  return p;
}

class EngineTest : public ::testing::Test {
 protected:
  // Every test starts from an engine with default options; TimeOutPerEntry rebuilds it with a
  // timeout.
  void SetUp() override { make({}); }

  void make(EngineOptions options) {
    // The old engine goes first, and started_ is emptied, so no op recorded for a previous engine
    // can be completed on the new one.
    engine_.reset();
    started_.clear();
    auto e = Engine::create(options, state_, [this](PendingOp op) {
      // Ids come from pre-increment, so they run 1, 2, 3 and so on; next_id_ is never reset, so
      // ids keep rising across rebuilds.
      started_.emplace_back(++next_id_, std::move(op));
      return next_id_;
    });
    ASSERT_TRUE(e) << e.error().text();
    engine_ = std::move(*e);
    // The startup script exposes internal as a global and gives processTicksAndRejections a no-op
    // body. It also stores every unhandled rejection reason, as a string, in the global array
    // reported.
    Extension ext("test");
    ext.add_op("op_echo", op_echo)
        .add_op("op_need_number", op_need_number)
        .add_op("op_unordered", op_unordered)
        .add_op("op_missing_file", op_missing_file)
        .add_async_op("op_async_fail", op_async_fail)
        .add_async_op("op_async_ok", op_async_ok)
        .add_startup_script("test:start",
                            "globalThis.internal = internal; internal.processTicksAndRejections = () => {};"
                            "globalThis.reported = [];"
                            "internal.onUnhandledRejection = (r, p) => { reported.push(String(r)); };");
    std::vector<Extension> exts;
    exts.push_back(std::move(ext));
    auto r = engine_->install(exts);
    ASSERT_TRUE(r) << r.error().text();
  }

  // Evaluates code and returns its completion value as JSON text.
  std::string eval(const std::string& code) {
    // A failure becomes "ERROR " plus the error text, and undefined becomes "undefined" because
    // JSON has no form for it.
    auto r = engine_->eval_script(code);
    if (!r) return "ERROR " + r.error().text();
    if (r->is_undefined()) return "undefined";
    return r->json().dump();
  }

  // Declared before engine_ and passed to it by reference, so it is destroyed after the engine.
  OpState state_;
  std::unique_ptr<Engine> engine_;
  std::uint64_t next_id_ = 0;
  std::vector<std::pair<std::uint64_t, PendingOp>> started_;
};

TEST_F(EngineTest, ConvertsArgumentsAndResults) {
  struct Case {
    const char* code;
    const char* want;
  };
  // NaN comes back as null, while undefined stays undefined and is mapped to 'u' before the JSON
  // dump.
  const Case cases[] = {
      {"internal.ops.op_echo(undefined, null, true, 3, 2.5, NaN, 'é').map(x => x === undefined ? 'u' : x)",
       "[\"u\",null,true,3,2.5,null,\"é\"]"},
      // A Buffer-like subclass of Uint8Array crosses as bytes; an Int8Array as a JSON object.
      {"class B extends Uint8Array {}; const r = internal.ops.op_echo(new B([1,2]), new Int8Array([3]));"
       "[r[0] instanceof Uint8Array, Array.from(r[0]), r[1]]",
       "[true,[1,2],{\"0\":3}]"},
      {"Object.keys(internal.ops.op_unordered())", "[\"alpha\",\"zeta\"]"},
      {"internal.ops.op_echo({b: 1, a: [2]})[0]", "{\"a\":[2],\"b\":1}"},
      {"internal.ops.op_echo(2 ** 40)[0]", "1099511627776"},
      // Results are built directly but read exactly as JSON.parse would give them.
      {"const v = internal.ops.op_echo(JSON.parse('{\"__proto__\":{\"x\":1},\"b\":[1,{\"2\":0,\"a\":1}],\"1\":2}'))[0];"
       "[Object.getPrototypeOf(v) === Object.prototype, Object.keys(v), Object.keys(v.b[1]), v.__proto__.x]",
       "[true,[\"1\",\"__proto__\",\"b\"],[\"2\",\"a\"],1]"},
      {"try { internal.ops.op_echo(1n) } catch (e) { e.name }", "\"TypeError\""},
      // Lone surrogates cross as U+FFFD, so native code only ever sees proper UTF-8.
      {"internal.ops.op_echo('a\\ud800b\\udfff')[0] === 'a\\ufffdb\\ufffd'", "true"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.code), c.want) << c.code;
}

// Objects cross by JSON.stringify's rules, converted without JSON text: undefined, functions and symbols
// are left out of objects and read as null in arrays, toJSON is called, other classes (Date, Map, boxed
// primitives) and proxies read as the engine's JSON.stringify reads them, cycles and BigInt are rejected.
TEST_F(EngineTest, ConvertsObjectsAsJsonStringifyDoes) {
  struct Case {
    const char* code;
    const char* want;
  };
  // -0 comes back as 0, Infinity as null, and the symbol-keyed and function-valued members are
  // dropped.
  const Case cases[] = {
      {"internal.ops.op_echo({u: undefined, f() {}, [Symbol()]: 1, s: Symbol(), n: null, i: -0, x: Infinity})[0]",
       "{\"i\":0,\"n\":null,\"x\":null}"},
      {"internal.ops.op_echo([undefined, () => 1, Symbol(), , 4])[0]", "[null,null,null,null,4]"},
      {"internal.ops.op_echo({d: new Date(0), t: {toJSON(k) { return 'key ' + k; }}})[0]",
       "{\"d\":\"1970-01-01T00:00:00.000Z\",\"t\":\"key t\"}"},
      {"internal.ops.op_echo({n: new Number(3), s: new String('s'), m: new Map([[1, 2]])})[0]",
       "{\"m\":{},\"n\":3,\"s\":\"s\"}"},
      {"internal.ops.op_echo(new Proxy({a: 1}, {}))[0]", "{\"a\":1}"},
      {"const o = Object.create({inherited: 1}); o.own = 2;"
       "Object.defineProperty(o, 'hidden', {value: 3}); Object.defineProperty(o, 'g', {get() { return 4; }, enumerable: true});"
       "internal.ops.op_echo(o)[0]",
       "{\"g\":4,\"own\":2}"},
      {"internal.ops.op_echo({'k\\ud800': 1})[0]['k\\ufffd']", "1"},
      {"let deep = 1; for (let i = 0; i < 200; i++) deep = [deep]; JSON.stringify(internal.ops.op_echo(deep)[0]) === "
       "JSON.stringify(deep)",
       "true"},
      {"const c = {a: [1]}; c.a.push({c}); try { internal.ops.op_echo(c) } catch (e) { [e.name, e.message] }",
       "[\"TypeError\",\"circular reference\"]"},
      {"try { internal.ops.op_echo({a: [{b: 1n}]}) } catch (e) { e.name }", "\"TypeError\""},
      {"internal.ops.op_echo(function () {}, Symbol())[0] === undefined", "true"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.code), c.want) << c.code;
}

TEST_F(EngineTest, ErrorObjects) {
  EXPECT_EQ(eval("try { internal.ops.op_need_number() } catch (e) { [e.name, e.code, e.message] }"),
            "[\"TypeError\",\"ERR_INVALID_ARG_TYPE\",\"The \\\"fd\\\" argument must be of type number\"]");
  EXPECT_EQ(eval("try { internal.ops.op_need_number(NaN) } catch (e) { e.code }"), "\"ERR_INVALID_ARG_TYPE\"");
  // errno is negative, and the own keys appear in the order errno, code, syscall, path.
  EXPECT_EQ(eval("try { internal.ops.op_missing_file('data.txt') } catch (e) {"
                 " [e.message, Object.keys(e), e.errno < 0, e instanceof Error] }"),
            "[\"ENOENT: no such file or directory, open 'data.txt'\",[\"errno\",\"code\",\"syscall\",\"path\"],"
            "true,true]");
  EXPECT_EQ(eval("const e = internal.makeError('TypeError', 'm', {code: 'X'}); [e instanceof TypeError, e.code]"),
            "[true,\"X\"]");
  // An unknown class name falls back to plain Error.
  EXPECT_EQ(eval("internal.makeError('NoSuchClass', 'm').constructor === Error"), "true");
}

TEST_F(EngineTest, AsyncOps) {
  // An op that fails before starting returns an already rejected promise and never throws.
  EXPECT_EQ(eval("const p = internal.ops.op_async_fail(); p.catch(() => {});"
                 "internal.promiseState(p)[0] + ':' + internal.promiseState(p)[1].name"),
            "\"2:RangeError\"");
  // The then callback cannot run until the op is completed and drained, so got stays null for now;
  // the trailing 0 gives a plain completion value.
  EXPECT_EQ(eval("globalThis.got = null; internal.ops.op_async_ok(41).then(v => { got = v + 1 }); 0"), "0");
  ASSERT_EQ(started_.size(), 1u);
  auto [id, op] = std::move(started_[0]);
  ASSERT_TRUE(op.blocking);
  // The op's blocking function runs right here on the test thread, and its outcome goes back under
  // the id the callback handed out.
  ASSERT_TRUE(engine_->complete_op(id, op.blocking()));
  // The drain runs the then callback, giving got = 41 + 1 = 42.
  ASSERT_TRUE(engine_->process_ticks_and_rejections());
  EXPECT_EQ(eval("got"), "42");
  // An unknown id (an abandoned op) is dropped.
  EXPECT_TRUE(engine_->complete_op(999, OpValue()));
}

TEST_F(EngineTest, NativeMembers) {
  EXPECT_EQ(eval("internal.compile('1 + 1', 'x.js')"), "2");
  EXPECT_EQ(eval("try { internal.compile('(', 'x.js') } catch (e) { e.name }"), "\"SyntaxError\"");
  // A non-promise gives null, a fulfilled promise [1, value] and a pending one [0]; AsyncOps shows
  // state 2 for a rejected one.
  EXPECT_EQ(eval("[internal.promiseState(42), internal.promiseState(Promise.resolve(5)),"
                 " internal.promiseState(new Promise(() => {}))]"),
            "[null,[1,5],[0]]");
  EXPECT_EQ(eval("const d = Object.getOwnPropertyDescriptor(globalThis, '__zelk');"
                 "[d.enumerable, d.configurable, d.writable, Object.keys(globalThis).includes('__zelk')]"),
            "[false,false,false,false]");
  // A plain object gives undefined, a revoked proxy null, and a live proxy its target.
  EXPECT_EQ(eval("const r = Proxy.revocable({}, {}); const t = {}; const live = new Proxy(t, {}); r.revoke();"
                 "[internal.proxyTarget({}) === undefined, internal.proxyTarget(r.proxy), internal.proxyTarget(live) === t]"),
            "[true,null,true]");
  // Index keys are always skipped; passing true also adds non-enumerable keys, length among them.
  EXPECT_EQ(eval("const a = [1, 2, 3]; a.extra = 1; Object.defineProperty(a, 'hidden', {value: 2});"
                 "[internal.ownNonIndexKeys(a), internal.ownNonIndexKeys(a, true)]"),
            "[[\"extra\"],[\"length\",\"extra\",\"hidden\"]]");
}

TEST_F(EngineTest, RejectionTracking) {
  // Only the rejection without a handler is reported, so reported ends as ["lost"].
  eval("Promise.reject(new Error('handled')).catch(() => {}); Promise.reject('lost'); 0");
  ASSERT_TRUE(engine_->process_ticks_and_rejections());
  EXPECT_EQ(eval("reported"), "[\"lost\"]");
}

TEST_F(EngineTest, TerminateStopsEvenInsideTryCatch) {
  // The catch around internal.terminate does not resume the script: the loop never finishes and
  // the entry fails as terminated.
  EXPECT_EQ(eval("globalThis.after = 0;"
                 "try { internal.terminate(3) } catch (e) {}"
                 "for (let i = 0; i < 1e7; i++) after++;"),
            "ERROR terminated");
  EXPECT_TRUE(engine_->is_terminated());
  EXPECT_EQ(engine_->exit_request(), 3);
  // Once terminated, every later entry fails with Terminated instead of a message.
  auto r = engine_->call_hook("processTicksAndRejections", {});
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().is_terminated());
}

TEST_F(EngineTest, TerminationFromAnotherThread) {
  auto is = engine_->interrupt_state();
  // The thread holds its own shared_ptr copy of the interrupt state and sets only the atomic flag.
  std::thread t([is] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    is->request_termination();
  });
  // The endless loop ends only because the other thread sets the flag after about 50 ms.
  EXPECT_EQ(eval("for (;;) {}"), "ERROR terminated");
  t.join();
  // Termination requested from outside leaves no exit code, unlike internal.terminate(3).
  EXPECT_FALSE(engine_->exit_request());
}

TEST_F(EngineTest, TimeOutPerEntry) {
  make({.timeout = std::chrono::milliseconds(100)});
  // Busy-waits for the given number of milliseconds and then completes with 1.
  const char* spin = "{ const end = Date.now() + %d; while (Date.now() < end) {} 1 }";
  char buf[128];
  std::snprintf(buf, sizeof buf, spin, 50);
  EXPECT_EQ(eval(buf), "1");
  // Two 50 ms runs both pass under the 100 ms limit, so the clock restarts with each entry instead
  // of adding up.
  EXPECT_EQ(eval(buf), "1");
  std::snprintf(buf, sizeof buf, spin, 150);
  // A 150 ms run passes the 100 ms limit and fails with a timeout message rather than
  // "terminated".
  EXPECT_EQ(eval(buf), "ERROR Error: Script execution timed out after 100ms");
  // A timeout does not terminate the engine, so the next entry runs normally.
  EXPECT_EQ(eval("2"), "2");
}

TEST_F(EngineTest, ErrorTexts) {
  // The first 21 characters are "ERROR ", "TypeError: bad" and a newline; the stack that follows
  // is not compared.
  EXPECT_EQ(eval("throw new TypeError('bad')").substr(0, 21), "ERROR TypeError: bad\n");
  // A thrown non-Error value is reported as "Error: " followed by its string form.
  EXPECT_EQ(eval("throw 'x'"), "ERROR Error: x");
  EXPECT_EQ(eval("internal.nothing = 1; 0"), "0");
  // Calling a hook that is not a function fails with a message error, not Terminated.
  auto r = engine_->call_hook("nothing", {});
  ASSERT_FALSE(r);
  EXPECT_FALSE(r.error().is_terminated());
}

}  // namespace
}  // namespace zelk::engine
