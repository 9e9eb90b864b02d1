#include "engine/vm_natives.h"

#include "engine/runtime_slots.h"

#include <string>

namespace zelk::engine {

namespace {

// One vm context: a JSContext of this runtime owned by a handle object; the handle's finalizer drops it.
struct VmContext {
  JSContext* ctx = nullptr;
};

// One set per runtime, found through the class id registered on it.
VmState* globals_of_runtime(JSRuntime* rt) {
  auto* slots = static_cast<RuntimeSlots*>(JS_GetRuntimeOpaque(rt));
  return slots != nullptr ? slots->vm : nullptr;
}

VmState* globals_of(JSContext* ctx) { return globals_of_runtime(JS_GetRuntime(ctx)); }

void vm_context_finalizer(JSRuntime* rt, JSValueConst val) {
  VmState* g = globals_of_runtime(rt);
  auto* vc = static_cast<VmContext*>(JS_GetOpaque(val, g ? g->class_id : 0));
  if (!vc) return;
  if (vc->ctx) JS_FreeContext(vc->ctx);
  delete vc;
}

// The handle's reference on its context is one the collector must see (as it sees a function's reference
// on its realm), or a context whose globals lead back to its handle would never be collected.
void vm_context_mark(JSRuntime* rt, JSValueConst val, JS_MarkFunc* mark_func) {
  VmState* g = globals_of_runtime(rt);
  auto* vc = static_cast<VmContext*>(JS_GetOpaque(val, g ? g->class_id : 0));
  // A JSContext starts with its collector header.
  if (vc && vc->ctx) mark_func(rt, reinterpret_cast<JSGCObjectHeader*>(vc->ctx));
}

JSContext* context_of(JSContext* ctx, JSValueConst handle) {
  VmState* g = globals_of(ctx);
  auto* vc = static_cast<VmContext*>(JS_GetOpaque(handle, g->class_id));
  return vc ? vc->ctx : nullptr;
}

// vmCreateContext(): a handle on a fresh context of this runtime.
JSValue native_create(JSContext* ctx, JSValueConst, int, JSValueConst*) {
  VmState* g = globals_of(ctx);
  JSContext* c = JS_NewContext(JS_GetRuntime(ctx));
  if (!c) return JS_ThrowOutOfMemory(ctx);
  JS_SetContextOpaque(c, JS_GetContextOpaque(ctx));
  JSValue obj = JS_NewObjectClass(ctx, static_cast<int>(g->class_id));
  if (JS_IsException(obj)) {
    JS_FreeContext(c);
    return obj;
  }
  JS_SetOpaque(obj, new VmContext{c});
  return obj;
}

// vmGlobal(handle): the context's global object.
JSValue native_global(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  JSContext* c = argc > 0 ? context_of(ctx, argv[0]) : nullptr;
  if (!c) return JS_ThrowTypeError(ctx, "not a vm context");
  return JS_GetGlobalObject(c);
}

// vmRun(handle | undefined, code, filename, lineOffset, timeoutMs, compileOnly): evaluates code as a
// global script of the context (the main one for undefined). A run longer than timeoutMs (> 0) throws an
// Error with code ERR_SCRIPT_EXECUTION_TIMEOUT. With compileOnly, only parses (syntax errors throw).
JSValue native_run(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 3 || !JS_IsString(argv[1]) || !JS_IsString(argv[2])) return JS_ThrowTypeError(ctx, "vmRun: bad arguments");
  JSContext* target = ctx;
  if (!JS_IsUndefined(argv[0])) {
    target = context_of(ctx, argv[0]);
    if (!target) return JS_ThrowTypeError(ctx, "not a vm context");
  }
  int32_t line = 0;
  double timeout = 0;
  if (argc > 3 && JS_ToInt32(ctx, &line, argv[3]) < 0) return JS_EXCEPTION;
  if (argc > 4 && !JS_IsUndefined(argv[4]) && JS_ToFloat64(ctx, &timeout, argv[4]) < 0) return JS_EXCEPTION;
  bool compile_only = argc > 5 && JS_ToBool(ctx, argv[5]);
  std::size_t len = 0;
  const char* code = JS_ToCStringLen(ctx, &len, argv[1]);
  if (!code) return JS_EXCEPTION;
  const char* file = JS_ToCString(ctx, argv[2]);
  if (!file) {
    JS_FreeCString(ctx, code);
    return JS_EXCEPTION;
  }
  std::string owned(code, len);
  JS_FreeCString(ctx, code);
  JSEvalOptions options{};
  options.version = JS_EVAL_OPTIONS_VERSION;
  options.eval_flags = JS_EVAL_TYPE_GLOBAL | (compile_only ? JS_EVAL_FLAG_COMPILE_ONLY : 0);
  options.filename = file;
  options.line_num = line + 1;

  VmState* g = globals_of(ctx);
  std::uint64_t previous = g->deadline->load();
  bool limited = timeout > 0 && !compile_only;
  if (limited) {
    std::uint64_t mine = g->now_mark(g->clock) + static_cast<std::uint64_t>(timeout);
    if (previous == 0 || mine < previous) g->deadline->store(mine);
  }
  JSValue r = JS_Eval2(target, owned.c_str(), owned.size(), &options);
  JS_FreeCString(ctx, file);
  if (limited) g->deadline->store(previous);
  if (JS_IsException(r) && limited && g->fired->load()) {
    // Only the innermost limited run that has passed its own deadline reports; an outer one that fired
    // stays uncatchable until it reaches its own run.
    std::uint64_t now = g->now_mark(g->clock);
    if (previous == 0 || now < previous) {
      g->fired->store(false);
      JSValue exc = JS_GetException(target);
      JS_FreeValue(target, exc);
      std::string msg = "Script execution timed out after " + std::to_string(static_cast<long long>(timeout)) + "ms";
      // Made in the context that ran, as Node does (it is not an Error of the caller's realm).
      JSValue err = JS_NewError(target);
      JS_SetPropertyStr(target, err, "message", JS_NewString(target, msg.c_str()));
      JS_SetPropertyStr(target, err, "code", JS_NewString(target, "ERR_SCRIPT_EXECUTION_TIMEOUT"));
      return JS_Throw(ctx, err);
    }
  }
  if (JS_IsException(r) && target != ctx) {
    // Carry the error over to the calling context.
    JSValue exc = JS_GetException(target);
    return JS_Throw(ctx, exc);
  }
  if (compile_only && !JS_IsException(r)) {
    JS_FreeValue(ctx, r);
    return JS_UNDEFINED;
  }
  return r;
}

}  // namespace

void install_vm_natives(JSContext* ctx, JSValueConst internal, VmState* g) {
  JSRuntime* rt = JS_GetRuntime(ctx);
  JS_NewClassID(rt, &g->class_id);
  JSClassDef def{};
  def.class_name = "VmContext";
  def.finalizer = vm_context_finalizer;
  def.gc_mark = vm_context_mark;
  JS_NewClass(rt, g->class_id, &def);
  JS_SetPropertyStr(ctx, internal, "vmCreateContext", JS_NewCFunction(ctx, native_create, "vmCreateContext", 0));
  JS_SetPropertyStr(ctx, internal, "vmGlobal", JS_NewCFunction(ctx, native_global, "vmGlobal", 1));
  JS_SetPropertyStr(ctx, internal, "vmRun", JS_NewCFunction(ctx, native_run, "vmRun", 6));
}

}  // namespace zelk::engine
