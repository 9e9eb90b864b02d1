/*
 * Creates and drives one QuickJS runtime and its main context. create sets the stack and heap
 * limits, the interrupt handler, the rejection tracker and the shared-buffer allocator. It then
 * fills an internal object with natives and passes it to the zelk:engine start-up script. install
 * registers extension ops under internal.ops, each a C function whose magic indexes Impl::ops, and
 * runs the extensions' start-up scripts afterwards. A sync op returns its result directly. An
 * async op returns a promise whose resolve/reject pair waits in pending until complete_op settles
 * it in the frame captured at its start. Entries from C++ go through guarded, which times the
 * entry and turns a thrown value into an EngineError.
 */
#include "engine/engine.h"

#include <pthread.h>

#include <deque>
#include <exception>
#include <map>
#include <utility>

#include "core/builtin_js.h"
#include "core/builtins.h"
#include "engine/async_frames.h"
#include "engine/clone_natives.h"
#include "engine/module_loader.h"
#include "engine/runtime_natives.h"
#include "engine/value.h"
#include "engine/runtime_slots.h"
#include "engine/vm_natives.h"
#include "quickjs.h"

namespace zelk::engine {

namespace {
// Used when the options give no stack size, and lowered further when the thread has less stack
// left.
constexpr std::size_t kDefaultStack = 8u * 1024 * 1024;

// The stack the calling thread has left below this frame, or 0 when the system doesn't tell. The engine's
// stack limit must stay inside it with a margin, or deep recursion would crash the process instead of
// raising a RangeError.
std::size_t stack_left() {
#if defined(__linux__)
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  int rc = pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  if (rc != 0) return 0;
  // The stack grows toward low here, so the distance from this frame down to low is what remains.
  // For example, low 0x1000 and a frame at 0x9000 leave 0x8000 bytes.
  auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  auto bottom = reinterpret_cast<std::uintptr_t>(low);
  return here > bottom ? here - bottom : 0;
#else
  return 0;
#endif
}

// The room kept between the engine's stack limit and the real end of the thread's stack.
constexpr std::size_t kStackMargin = 256u * 1024;

// Evaluates a global script; a built-in whose exact text was precompiled at build time is loaded from its
// bytecode instead of being parsed again.
JSValue eval_global(JSContext* ctx, std::string_view text, const char* filename) {
  // The lookup matches the text as well as the name, so edited text is parsed as usual.
  if (auto bc = builtin_js::bytecode_for(filename, text)) {
    JSValue fn = JS_ReadObject(ctx, bc->data(), bc->size(), JS_READ_OBJ_BYTECODE);
    if (JS_IsException(fn)) return fn;
    return JS_EvalFunction(ctx, fn);
  }
  // QuickJS needs a NUL after the text.
  std::string owned(text);
  return JS_Eval(ctx, owned.c_str(), owned.size(), filename, JS_EVAL_TYPE_GLOBAL);
}
}  // namespace

std::uint64_t InterruptState::now_mark() const {
  // One is added so that a mark is never 0, because 0 means "no entry running" in entry_mark and
  // "no deadline" in vm_deadline.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  return static_cast<std::uint64_t>(ms) + 1;
}

std::string EngineError::text() const {
  // The terminated case holds no string, so it gets a fixed text.
  if (is_terminated()) return "terminated";
  return std::get<std::string>(v);
}

struct Engine::Impl {
  std::unique_ptr<HeapLimit> heap_limit;  // the allocator's state when a heap limit is set (outlives rt)
  RuntimeSlots slots;                     // the runtime's opaque pointer (outlives rt)
  JSRuntime* rt = nullptr;
  JSContext* ctx = nullptr;
  OpState& state;
  StartOperationFn start_operation;
  std::shared_ptr<InterruptState> interrupt = std::make_shared<InterruptState>();
  std::map<std::uint64_t, std::pair<Value, Value>> pending;  // id -> (resolve, reject)
  std::vector<std::pair<Value, Value>> rejections;             // (promise, reason)
  // Set by internal.terminate with the exit code it was given.
  std::optional<std::int32_t> exit_request;
  Value internal;
  std::deque<Extension::Op> ops;  // stable addresses; the op functions index into it by magic
  AsyncFrames frames;
  VmState vm;

  Impl(OpState& s, StartOperationFn start) : state(s), start_operation(std::move(start)) {}

  // JavaScript values are released while the context still exists. The frames are reset before the
  // context is freed, and the context before the runtime.
  ~Impl() {
    clear();
    internal.reset();
    ops.clear();
    if (ctx) frames.reset(ctx);
    if (ctx) JS_FreeContext(ctx);
    if (rt) JS_FreeRuntime(rt);
  }

  void clear() {
    pending.clear();
    rejections.clear();
  }

  // The error text for a thrown value.
  std::string error_text(JSValueConst exc) {
    std::string name = "Error";
    std::string message;
    std::optional<std::string> stack;
    if (JS_IsObject(exc)) {
      Value n(ctx, JS_GetPropertyStr(ctx, exc, "name"));
      if (JS_IsString(n.get())) name = to_std_string(ctx, n.get());
      Value m(ctx, JS_GetPropertyStr(ctx, exc, "message"));
      if (JS_IsString(m.get())) message = to_std_string(ctx, m.get());
      Value s(ctx, JS_GetPropertyStr(ctx, exc, "stack"));
      if (JS_IsString(s.get())) stack = to_std_string(ctx, s.get());
      // Any exception that a getter raised is dropped, so none stays pending after the text is
      // built.
      if (JS_HasException(ctx)) JS_FreeValue(ctx, JS_GetException(ctx));
    } else {
      // A thrown primitive: describe it by its string form.
      message = to_std_string(ctx, exc);
      if (JS_HasException(ctx)) JS_FreeValue(ctx, JS_GetException(ctx));
    }
    std::string head = name + ": " + message;
    // For example, with name TypeError and message "x", a stack "TypeError: x\n at f" is returned
    // as is, while a stack " at f" gives "TypeError: x\n at f".
    if (stack && stack->starts_with(head)) return *stack;
    return stack ? head + "\n" + *stack : head;
  }

  // The failure of a guarded entry whose work threw (the exception is pending on the context).
  EngineError failure() {
    // The exception is taken off the context in every case, even when the result reports
    // termination or a timeout instead.
    JSValue exc = JS_GetException(ctx);
    Value holder(ctx, exc);
    if (interrupt->terminated.load()) return EngineError::terminated();
    // exchange clears the flag, so the next entry does not report the same timeout again.
    if (interrupt->timed_out.exchange(false)) {
      return EngineError::message("Error: Script execution timed out after " +
                                  std::to_string(interrupt->timeout_ms) + "ms");
    }
    return EngineError::message(error_text(exc));
  }

  // The one guarded entry. work returns an owned JSValue (JS_EXCEPTION on failure).
  template <class F>
  EngineResult<Value> guarded(F&& work, bool check_first = true) {
    // A terminated engine runs nothing, and the work is never called.
    if (check_first && interrupt->terminated.load()) return std::unexpected(EngineError::terminated());
    // The mark starts the timeout clock for this entry, and resetting it to 0 afterwards keeps
    // idle time between entries from counting.
    interrupt->entry_mark.store(interrupt->now_mark());
    JSValue v = work();
    interrupt->entry_mark.store(0);
    if (JS_IsException(v)) return std::unexpected(failure());
    return Value(ctx, v);
  }

  JSValue make_error(const OpError& err) {
    // The error's props become a plain JavaScript object and are passed to internal.makeError.
    JSValue props = to_js(ctx, OpValue(Json(err.props)));
    Value maker(ctx, JS_GetPropertyStr(ctx, internal.get(), "makeError"));
    // When makeError is not a function, a plain Error carries the message alone, without the class
    // or props.
    if (!JS_IsFunction(ctx, maker.get())) {
      JS_FreeValue(ctx, props);
      JSValue e = JS_NewError(ctx);
      JS_SetPropertyStr(ctx, e, "message", JS_NewStringLen(ctx, err.message.data(), err.message.size()));
      return e;
    }
    JSValue args[3] = {JS_NewStringLen(ctx, err.cls.data(), err.cls.size()),
                       JS_NewStringLen(ctx, err.message.data(), err.message.size()), props};
    JSValue e = JS_Call(ctx, maker.get(), internal.get(), 3, args);
    // JS_Call does not take the arguments, so all three are freed here, props among them.
    for (auto& a : args) JS_FreeValue(ctx, a);
    return e;
  }

  JSValue call_op(int index, int argc, JSValueConst* argv) {
    // index is the function's magic, set in install to its position in ops. The deque keeps
    // earlier entries where they are as later ones are appended.
    const Extension::Op& op = ops[static_cast<std::size_t>(index)];
    std::vector<OpValue> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
      auto v = from_js(ctx, argv[i]);
      // A failed conversion leaves its exception pending on the context, so JS_EXCEPTION throws
      // it.
      if (!v) return JS_EXCEPTION;
      args.push_back(std::move(*v));
    }
    if (op.kind == Extension::OpKind::Sync) {
      OpResult r = run_native([&] { return op.sync(state, args); });
      if (!r) return JS_Throw(ctx, make_error(r.error()));
      return to_js(ctx, std::move(*r));
    }
    JSValue funcs[2];
    // funcs receives resolve and reject, and the Value wrappers below own them.
    JSValue promise = JS_NewPromiseCapability(ctx, funcs);
    if (JS_IsException(promise)) return promise;
    Value resolve(ctx, funcs[0]);
    Value reject(ctx, funcs[1]);
    AsyncOpResult r = run_native([&] { return op.async(state, args); });
    // An async op that fails to start still returns a promise, rejected at once, and the call
    // itself does not throw.
    if (!r) {
      JSValue e = make_error(r.error());
      JSValue called = JS_Call(ctx, reject.get(), JS_UNDEFINED, 1, &e);
      JS_FreeValue(ctx, e);
      JS_FreeValue(ctx, called);
      return promise;
    }
    // The resolve/reject pair waits under the operation's id, and the current frame is stored
    // under the same id so that complete_op can settle in it.
    std::uint64_t id = start_operation(std::move(*r));
    pending.emplace(id, std::make_pair(std::move(resolve), std::move(reject)));
    frames.capture(ctx, id);
    return promise;
  }

  // No C++ exception may unwind through QuickJS: a native op that throws becomes an Error.
  template <class F>
  static auto run_native(F&& f) -> decltype(f()) {
    // Both std::exception and any other thrown type become an OpError, so the result type stays
    // the op's own.
    try {
      return f();
    } catch (const std::exception& e) {
      return std::unexpected(OpError::make("Error", e.what()));
    } catch (...) {
      return std::unexpected(OpError::make("Error", "native operation failed"));
    }
  }

  // Drains the pending jobs; the first job that throws stops the drain.
  EngineResult<void> drain_jobs() {
    interrupt->entry_mark.store(interrupt->now_mark());
    std::optional<EngineError> err;
    frames.begin_drain(ctx);
    for (;;) {
      JSContext* job_ctx = nullptr;
      // 0 means the queue is empty, a positive value means a job ran, and a negative value means
      // the job threw.
      int r = frames.run_job(rt, &job_ctx);
      if (r == 0) break;
      if (r < 0) {
        JSValue exc = JS_GetException(ctx);
        Value holder(ctx, exc);
        if (interrupt->terminated.load()) {
          err = EngineError::terminated();
        } else if (interrupt->timed_out.exchange(false)) {
          err = EngineError::message("Error: Script execution timed out after " +
                                     std::to_string(interrupt->timeout_ms) + "ms");
        } else if (JS_IsError(exc)) {
          std::string text = "Error:";
          Value m(ctx, JS_GetPropertyStr(ctx, exc, "message"));
          std::string msg = JS_IsUndefined(m.get()) ? "" : to_std_string(ctx, m.get());
          if (!msg.empty()) text += " " + msg;
          Value s(ctx, JS_GetPropertyStr(ctx, exc, "stack"));
          std::string st = JS_IsUndefined(s.get()) ? "" : to_std_string(ctx, s.get());
          if (!st.empty()) text += "\n" + st;
          err = EngineError::message(text);
        } else {
          err = EngineError::message("exception in a job");
        }
        break;
      }
    }
    // Runs on the error path too, so the caller's frame is always restored.
    frames.end_drain(ctx);
    interrupt->entry_mark.store(0);
    // A job may request termination and return normally, which still counts as a failure of the
    // drain.
    if (!err && interrupt->terminated.load()) err = EngineError::terminated();
    if (err) return std::unexpected(*err);
    return {};
  }

  EngineResult<OpValue> call_hook(std::string_view name, const std::vector<OpValue>& args) {
    if (interrupt->terminated.load()) return std::unexpected(EngineError::terminated());
    bool not_function = false;
    // guarded sees only the JSValue, so a missing hook is reported through this flag instead of as
    // an exception.
    auto r = guarded([&]() -> JSValue {
      Value global(ctx, JS_GetGlobalObject(ctx));
      Value zelk(ctx, JS_GetPropertyStr(ctx, global.get(), "__zelk"));
      Value fn(ctx, JS_GetPropertyStr(ctx, zelk.get(), std::string(name).c_str()));
      if (!JS_IsFunction(ctx, fn.get())) {
        not_function = true;
        return JS_UNDEFINED;
      }
      std::vector<JSValue> argv;
      argv.reserve(args.size());
      for (const auto& a : args) argv.push_back(to_js(ctx, a));
      // The hook is called with __zelk as this, and each converted argument is freed after the
      // call.
      JSValue res = JS_Call(ctx, fn.get(), zelk.get(), static_cast<int>(argv.size()), argv.data());
      for (auto& a : argv) JS_FreeValue(ctx, a);
      return res;
    });
    if (!r) return std::unexpected(r.error());
    if (not_function) return std::unexpected(EngineError::message("internal." + std::string(name) + " is not a function"));
    return convert_result(*r);
  }

  // A result that cannot be converted fails like a throw, with the pending exception as its text.
  EngineResult<OpValue> convert_result(Value& v) {
    auto converted = from_js(ctx, v.get());
    if (!converted) return std::unexpected(failure());
    return std::move(*converted);
  }

  // Evaluates "(function (internal) {" + source + "\n})" named name and calls it with internal.
  EngineResult<void> run_startup(const std::string& name, std::string_view source) {
    // For example, source "x()" becomes "(function (internal) {x()\n})". The newline keeps a
    // trailing line comment in the source from hiding the closing brace.
    std::string text = "(function (internal) {";
    text += source;
    text += "\n})";
    auto r = guarded([&]() -> JSValue {
      JSValue fn = eval_global(ctx, text, name.c_str());
      if (JS_IsException(fn)) return fn;
      JSValue arg = JS_DupValue(ctx, internal.get());
      JSValue res = JS_Call(ctx, fn, JS_UNDEFINED, 1, &arg);
      JS_FreeValue(ctx, arg);
      JS_FreeValue(ctx, fn);
      return res;
    });
    if (!r) return std::unexpected(r.error());
    return {};
  }
};

namespace {

Engine::Impl* impl_of(JSContext* ctx) { return static_cast<Engine::Impl*>(JS_GetContextOpaque(ctx)); }

// magic is the op's index in Impl::ops, given in install.
JSValue op_trampoline(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  return impl_of(ctx)->call_op(magic, argc, argv);
}

// Returns the completion value of running code as a global script under the given file name.
JSValue native_compile(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 2 || !JS_IsString(argv[0]) || !JS_IsString(argv[1])) {
    return JS_ThrowTypeError(ctx, "compile(code, filename) takes two strings");
  }
  std::size_t len = 0;
  const char* code = JS_ToCStringLen(ctx, &len, argv[0]);
  const char* file = JS_ToCString(ctx, argv[1]);
  // An optional third argument numbers the text's first line (it may be below 1, so that a wrapper's own
  // lines come before the wrapped source's line 1).
  int32_t first_line = 1;
  if (argc >= 3 && !JS_IsUndefined(argv[2]) && JS_ToInt32(ctx, &first_line, argv[2]) < 0) {
    JS_FreeCString(ctx, code);
    JS_FreeCString(ctx, file);
    return JS_EXCEPTION;
  }
  JSValue r = JS_UNDEFINED;
  if (code && file && first_line != 1) {
    std::string owned(code, len);
    JSEvalOptions options{};
    options.version = JS_EVAL_OPTIONS_VERSION;
    options.eval_flags = JS_EVAL_TYPE_GLOBAL;
    options.filename = file;
    options.line_num = first_line == 0 ? 1 : first_line;
    r = JS_Eval2(ctx, owned.c_str(), owned.size(), &options);
  } else if (code && file) {
    r = eval_global(ctx, std::string_view(code, len), file);
  } else {
    // A failed string conversion leaves its exception pending, so JS_EXCEPTION passes it on.
    r = JS_EXCEPTION;
  }
  JS_FreeCString(ctx, code);
  JS_FreeCString(ctx, file);
  return r;
}

JSValue native_run_microtasks(JSContext* ctx, JSValueConst, int, JSValueConst*) {
  JSRuntime* rt = JS_GetRuntime(ctx);
  AsyncFrames& frames = impl_of(ctx)->frames;
  frames.begin_drain(ctx);
  for (;;) {
    JSContext* job_ctx = nullptr;
    int r = frames.run_job(rt, &job_ctx);
    if (r == 0) break;
    if (r < 0) {
      // A job that throws does not stop the drain, unless JavaScript is being torn down.
      JSValue exc = JS_GetException(ctx);
      // Unlike drain_jobs, an ordinary throw is discarded here. Only an uncatchable error or
      // termination ends the drain and rethrows.
      bool stop = JS_IsUncatchableError(exc) || impl_of(ctx)->interrupt->terminated.load();
      if (stop) {
        frames.end_drain(ctx);
        return JS_Throw(ctx, exc);
      }
      JS_FreeValue(ctx, exc);
    }
  }
  frames.end_drain(ctx);
  return JS_UNDEFINED;
}

// Returns [0] for pending, [1, value] for fulfilled and [2, reason] for rejected, and undefined
// when the argument is not a promise.
JSValue native_promise_state(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 1) return JS_UNDEFINED;
  JSPromiseStateEnum st = JS_PromiseState(ctx, argv[0]);
  if (static_cast<int>(st) < 0) return JS_UNDEFINED;
  JSValue arr = JS_NewArray(ctx);
  if (st == JS_PROMISE_PENDING) {
    JS_SetPropertyUint32(ctx, arr, 0, JS_NewInt32(ctx, 0));
  } else {
    JS_SetPropertyUint32(ctx, arr, 0, JS_NewInt32(ctx, st == JS_PROMISE_FULFILLED ? 1 : 2));
    JS_SetPropertyUint32(ctx, arr, 1, JS_PromiseResult(ctx, argv[0]));
  }
  return arr;
}

JSValue native_terminate(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  std::int32_t code = 0;
  if (argc >= 1 && !JS_IsUndefined(argv[0])) JS_ToInt32(ctx, &code, argv[0]);
  auto* impl = impl_of(ctx);
  // Recorded for exit_request before the flag is set, so whoever sees termination also finds the
  // code.
  impl->exit_request = code;
  // Sets the flag that interrupt_check reads, so any code still running is stopped at its next
  // interrupt check.
  impl->interrupt->request_termination();
  // Uncatchable: no catch block or finally clause of the program runs after termination.
  JS_ThrowPlainError(ctx, "zelk: terminated");
  JSValue err = JS_GetException(ctx);
  JS_SetUncatchableError(ctx, err);
  return JS_Throw(ctx, err);
}

// proxyTarget(value): undefined for anything but a proxy, null for a revoked proxy, else its target. Lets
// util.inspect print a revoked proxy instead of failing on it.
JSValue native_proxy_target(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 1 || !JS_IsProxy(argv[0])) return JS_UNDEFINED;
  JSValue target = JS_GetProxyTarget(ctx, argv[0]);
  if (JS_IsException(target)) {
    JS_FreeValue(ctx, JS_GetException(ctx));
    return JS_NULL;
  }
  return target;
}

// ownNonIndexKeys(obj, all): the own string keys of obj that are not array indices (enumerable ones only
// unless all is true). Listing a big array's keys in JavaScript would build every index string first.
JSValue native_own_non_index_keys(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 1 || !JS_IsObject(argv[0])) return JS_NewArray(ctx);
  bool all = argc >= 2 && JS_ToBool(ctx, argv[1]);
  JSPropertyEnum* tab = nullptr;
  std::uint32_t len = 0;
  int flags = JS_GPN_STRING_MASK | (all ? 0 : JS_GPN_ENUM_ONLY);
  if (JS_GetOwnPropertyNames(ctx, &tab, &len, argv[0], flags) < 0) return JS_EXCEPTION;
  JSValue out = JS_NewArray(ctx);
  std::uint32_t n = 0;
  constexpr std::uint32_t kTaggedInt = 1u << 31;  // QuickJS stores small array indices as tagged atoms
  for (std::uint32_t i = 0; i < len; ++i) {
    // Tagged atoms are array indices, so only named keys reach the result.
    if (tab[i].atom & kTaggedInt) continue;
    JS_SetPropertyUint32(ctx, out, n++, JS_AtomToString(ctx, tab[i].atom));
  }
  JS_FreePropertyEnum(ctx, tab, len);
  return out;
}

// Checks termination first, then a vm deadline, then the entry timeout. Returning 1 makes the
// engine interrupt the running code.
int interrupt_check(JSRuntime*, void* opaque) {
  auto* is = static_cast<InterruptState*>(opaque);
  if (is->terminated.load(std::memory_order_relaxed)) return 1;
  std::uint64_t d = is->vm_deadline.load(std::memory_order_relaxed);
  if (d != 0 && is->now_mark() >= d) {
    is->vm_fired.store(true);
    return 1;
  }
  std::uint64_t m = is->entry_mark.load(std::memory_order_relaxed);
  if (m == 0 || is->timeout_ms == 0) return 0;
  std::uint64_t now = is->now_mark();
  // For example, with a 100 ms timeout and an entry mark of 50, a now of 151 gives 101 > 100 and
  // fires. A now at or before the mark never fires.
  if (now > m && now - m > is->timeout_ms) {
    is->timed_out.store(true);
    return 1;
  }
  return 0;
}

void rejection_tracker(JSContext* ctx, JSValueConst promise, JSValueConst reason, bool is_handled, void*) {
  auto* impl = impl_of(ctx);
  if (!impl) return;
  if (!is_handled) {
    // Held through the main context: a vm context that made the promise may be gone before the report.
    JSContext* main = impl->ctx;
    impl->rejections.emplace_back(Value(main, JS_DupValue(main, promise)), Value(main, JS_DupValue(main, reason)));
    return;
  }
  // A handler added before the reports are processed withdraws the report, so that rejection is
  // never reported as unhandled.
  std::erase_if(impl->rejections, [&](const auto& p) { return JS_IsStrictEqual(ctx, p.first.get(), promise); });
}

void set_fn(JSContext* ctx, JSValueConst obj, const char* name, JSCFunction* fn, int length) {
  JS_SetPropertyStr(ctx, obj, name, JS_NewCFunction(ctx, fn, name, length));
}

}  // namespace

Engine::Engine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Engine::~Engine() = default;

EngineResult<std::unique_ptr<Engine>> Engine::create(const EngineOptions& options, OpState& state,
                                                     StartOperationFn start_operation) {
  auto impl = std::make_unique<Impl>(state, std::move(start_operation));
  Impl& e = *impl;
  if (options.memory_limit) {
    // The limit is kept by the engine's own allocator, so that running out is known (see HeapLimit).
    e.heap_limit = std::make_unique<HeapLimit>();
    e.heap_limit->limit = *options.memory_limit;
    e.rt = new_limited_runtime(*e.heap_limit);
  } else {
    e.rt = JS_NewRuntime();
  }
  if (!e.rt) return std::unexpected(EngineError::message("could not create the JavaScript engine"));
  // The runtime opaque leads to both the heap limit (null when there is none) and the vm state.
  e.slots.heap = e.heap_limit.get();
  e.slots.vm = &e.vm;
  JS_SetRuntimeOpaque(e.rt, &e.slots);
  std::size_t stack = options.max_stack_size.value_or(kDefaultStack);
  // For example, 8 MiB wanted with 4 MiB left gives 4 MiB - 256 KiB. When the space left is
  // unknown (0) or within the margin, the size is kept.
  if (std::size_t left = stack_left(); left > kStackMargin && stack > left - kStackMargin) stack = left - kStackMargin;
  JS_SetMaxStackSize(e.rt, stack);

  if (options.timeout) {
    auto ms = options.timeout->count();
    // A negative timeout becomes 0, which interrupt_check treats as no timeout.
    e.interrupt->timeout_ms = ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
  }
  JS_SetInterruptHandler(e.rt, interrupt_check, e.interrupt.get());
  JS_SetHostPromiseRejectionTracker(e.rt, rejection_tracker, nullptr);
  install_shared_buffers(e.rt);
  // Atomics.wait may block, on the main thread too, as in Node.
  JS_SetCanBlock(e.rt, true);

  install_module_loader(e.rt, state);
  // An existing Builtins table in the state is kept, and one is made only when none exists.
  if (!state.try_get<Builtins>()) state.put(Builtins{});

  e.ctx = JS_NewContext(e.rt);
  if (!e.ctx) return std::unexpected(EngineError::message("could not create the JavaScript context"));
  // impl_of depends on this, so each native function and the rejection tracker reach the Impl
  // through the context.
  JS_SetContextOpaque(e.ctx, &e);

  auto startup = builtin_js::get("zelk:engine");
  if (!startup) return std::unexpected(EngineError::message("the engine start-up code is missing"));
  // internal is built inside guarded so that a throw during start-up becomes an EngineError.
  // e.internal keeps its own reference.
  auto r = e.guarded([&]() -> JSValue {
    JSContext* ctx = e.ctx;
    JSValue internal = JS_NewObject(ctx);
    e.internal = Value(ctx, JS_DupValue(ctx, internal));
    JS_SetPropertyStr(ctx, internal, "ops", JS_NewObject(ctx));
    set_fn(ctx, internal, "compile", native_compile, 2);
    set_fn(ctx, internal, "runMicrotasks", native_run_microtasks, 0);
    set_fn(ctx, internal, "promiseState", native_promise_state, 1);
    set_fn(ctx, internal, "terminate", native_terminate, 1);
    set_fn(ctx, internal, "proxyTarget", native_proxy_target, 1);
    set_fn(ctx, internal, "ownNonIndexKeys", native_own_non_index_keys, 2);
    install_module_natives(ctx, internal);
    install_runtime_natives(ctx, internal);
    // The vm natives share the interrupt state's deadline and clock, so interrupt_check also
    // enforces their deadlines.
    e.vm.deadline = &e.interrupt->vm_deadline;
    e.vm.fired = &e.interrupt->vm_fired;
    e.vm.clock = e.interrupt.get();
    e.vm.now_mark = [](void* is) { return static_cast<InterruptState*>(is)->now_mark(); };
    install_vm_natives(ctx, internal, &e.vm);
    install_clone_natives(ctx, internal);
    AsyncFrames::install(ctx, internal, [](JSContext* c) { return &impl_of(c)->frames; });
    JSValue fn = eval_global(ctx, *startup, "zelk:engine");
    if (JS_IsException(fn)) {
      JS_FreeValue(ctx, internal);
      return fn;
    }
    // The start-up script evaluates to a function, which receives internal.
    JSValue res = JS_Call(ctx, fn, JS_UNDEFINED, 1, &internal);
    JS_FreeValue(ctx, fn);
    JS_FreeValue(ctx, internal);
    return res;
  });
  if (!r) return std::unexpected(r.error());
  return std::unique_ptr<Engine>(new Engine(std::move(impl)));
}

EngineResult<void> Engine::install(std::vector<Extension>& extensions) {
  Impl& e = *impl_;
  std::vector<std::pair<std::string, std::string>> scripts;
  for (Extension& ext : extensions) {
    // Each extension's state initialisers run before its sources and ops are registered.
    for (auto& init : ext.state_initialisers) init(e.state);
    auto& builtins = e.state.get<Builtins>();
    for (auto& source : ext.sources) builtins.sources[source.name] = Builtins::Entry(source.text, source.owner);
    std::size_t first = e.ops.size();
    for (auto& op : ext.ops) e.ops.push_back(op);
    auto r = e.guarded([&]() -> JSValue {
      JSContext* ctx = e.ctx;
      Value ops(ctx, JS_GetPropertyStr(ctx, e.internal.get(), "ops"));
      for (std::size_t i = first; i < e.ops.size(); ++i) {
        const std::string& name = e.ops[i].name;
        JSCFunctionType type;
        type.generic_magic = op_trampoline;
        // The magic is the op's index in ops, which op_trampoline passes on to call_op.
        JSValue fn = JS_NewCFunction2(ctx, type.generic, name.c_str(), 0, JS_CFUNC_generic_magic, static_cast<int>(i));
        if (JS_SetPropertyStr(ctx, ops.get(), name.c_str(), fn) < 0) return JS_EXCEPTION;
      }
      return JS_UNDEFINED;
    });
    if (!r) return std::unexpected(r.error());
    // Start-up scripts are gathered and run only after every extension's ops exist, in extension
    // order. The first one that fails stops the rest.
    for (auto& s : ext.startup_scripts) scripts.push_back(s);
  }
  for (auto& [name, source] : scripts) {
    auto r = e.run_startup(name, source);
    if (!r) return r;
  }
  return {};
}

EngineResult<OpValue> Engine::call_hook(std::string_view name, std::vector<OpValue> args) {
  return impl_->call_hook(name, args);
}

EngineResult<void> Engine::process_ticks_and_rejections() {
  Impl& e = *impl_;
  for (;;) {
    auto t = e.call_hook("processTicksAndRejections", {});
    if (!t) return std::unexpected(t.error());
    auto d = e.drain_jobs();
    if (!d) return d;
    if (e.rejections.empty()) return {};
    // Moved out before reporting, because a handler may cause new rejections. Those go into
    // e.rejections and are handled in the next round.
    auto list = std::move(e.rejections);
    e.rejections.clear();
    for (auto& [promise, reason] : list) {
      if (e.interrupt->terminated.load()) return std::unexpected(EngineError::terminated());
      auto r = e.guarded([&]() -> JSValue {
        JSContext* ctx = e.ctx;
        Value global(ctx, JS_GetGlobalObject(ctx));
        Value zelk(ctx, JS_GetPropertyStr(ctx, global.get(), "__zelk"));
        Value fn(ctx, JS_GetPropertyStr(ctx, zelk.get(), "onUnhandledRejection"));
        if (!JS_IsFunction(ctx, fn.get())) return JS_UNDEFINED;
        // The handler gets the reason first and the promise second.
        JSValue argv[2] = {reason.get(), promise.get()};
        return JS_Call(ctx, fn.get(), zelk.get(), 2, argv);
      });
      if (!r) return std::unexpected(r.error());
    }
  }
}

EngineResult<void> Engine::complete_op(std::uint64_t id, OpResult outcome) {
  Impl& e = *impl_;
  auto it = e.pending.find(id);
  // An unknown id, one already completed or dropped by clear, does nothing.
  if (it == e.pending.end()) return {};
  auto funcs = std::move(it->second);
  e.pending.erase(it);
  // The entry is removed before the termination check, so a terminated engine forgets the
  // operation either way.
  if (e.interrupt->terminated.load()) return std::unexpected(EngineError::terminated());
  auto r = e.guarded([&]() -> JSValue {
    JSContext* ctx = e.ctx;
    JSValue arg = outcome ? to_js(ctx, std::move(*outcome)) : e.make_error(outcome.error());
    if (JS_IsException(arg)) return arg;
    JSValue fn = outcome ? funcs.first.get() : funcs.second.get();
    // Settled with the frame current when the operation started, so its continuations run in it.
    JSValue previous = e.frames.enter(ctx, id);
    JSValue res = JS_Call(ctx, fn, JS_UNDEFINED, 1, &arg);
    // The previous frame is restored right after the settling call, whatever that call returned.
    e.frames.leave(ctx, previous);
    JS_FreeValue(ctx, arg);
    return res;
  });
  if (!r) return std::unexpected(r.error());
  return {};
}

EngineResult<OpValue> Engine::eval_script(std::string_view source) {
  Impl& e = *impl_;
  // Copied so that the text passed to JS_Eval ends in a NUL.
  std::string text(source);
  auto r = e.guarded(
      [&]() -> JSValue { return JS_Eval(e.ctx, text.c_str(), text.size(), "zelk:eval", JS_EVAL_TYPE_GLOBAL); });
  if (!r) return std::unexpected(r.error());
  return e.convert_result(*r);
}

bool Engine::is_terminated() const { return impl_->interrupt->terminated.load(); }

std::optional<std::int32_t> Engine::exit_request() const { return impl_->exit_request; }

std::shared_ptr<InterruptState> Engine::interrupt_state() const { return impl_->interrupt; }

// Drops the waiting resolve/reject pairs and rejection reports, so a later complete_op for those
// ids does nothing.
void Engine::clear() { impl_->clear(); }

}  // namespace zelk::engine
