#include "engine/module_loader.h"

#include <string>
#include <vector>

#include "engine/value.h"
#include "modules/esm.h"
#include "quickjs.h"

namespace zelk::engine {

namespace {

// Throws the JavaScript form of err (built by internal.makeError, as for op failures) into ctx.
void throw_op_error(JSContext* ctx, const OpError& err) {
  Value global(ctx, JS_GetGlobalObject(ctx));
  Value internal(ctx, JS_GetPropertyStr(ctx, global.get(), "__zelk"));
  Value maker(ctx, JS_IsObject(internal.get()) ? JS_GetPropertyStr(ctx, internal.get(), "makeError")
                                               : JS_UNDEFINED);
  if (JS_HasException(ctx)) return;
  if (!JS_IsFunction(ctx, maker.get())) {
    JS_ThrowPlainError(ctx, "%s", err.message.c_str());
    return;
  }
  JSValue args[3] = {JS_NewStringLen(ctx, err.cls.data(), err.cls.size()),
                     JS_NewStringLen(ctx, err.message.data(), err.message.size()),
                     to_js(ctx, OpValue(Json(err.props)))};
  JSValue e = JS_Call(ctx, maker.get(), internal.get(), 3, args);
  for (JSValue& a : args) JS_FreeValue(ctx, a);
  if (JS_IsException(e)) return;
  JS_Throw(ctx, e);
}

const modules::EsmHooks* hooks_of(JSContext* ctx, OpState& state) {
  const modules::EsmHooks* hooks = state.try_get<modules::EsmHooks>();
  if (!hooks) JS_ThrowPlainError(ctx, "ES modules are not available in this runtime");
  return hooks;
}

// Set while source is compiled only to learn whether it parses as an ES module: the engine loads a
// module's imports as it compiles it, and they must not be loaded (or run) for a probe.
thread_local bool g_probe = false;
constexpr const char* kProbeDependency = "zelk:probe-dependency";

char* normalize_name(JSContext* ctx, const char* base, const char* specifier, void* opaque) {
  if (g_probe) return js_strdup(ctx, kProbeDependency);
  try {
    OpState& state = *static_cast<OpState*>(opaque);
    const modules::EsmHooks* hooks = hooks_of(ctx, state);
    if (!hooks) return nullptr;
    auto name = hooks->resolve(state, base ? base : "", specifier);
    if (!name) {
      throw_op_error(ctx, name.error());
      return nullptr;
    }
    return js_strdup(ctx, name->c_str());
  } catch (...) {
    JS_ThrowPlainError(ctx, "module resolution failed for '%s'", specifier);
    return nullptr;
  }
}

// The names that the CommonJS or built-in module behind value_expression exports, from the export-name
// query run as the script "zelk:loader". nullopt with the query's exception pending when it threw.
std::optional<std::vector<std::string>> query_export_names(JSContext* ctx, const std::string& query) {
  Value result(ctx, JS_Eval(ctx, query.c_str(), query.size(), "zelk:loader", JS_EVAL_TYPE_GLOBAL));
  if (JS_IsException(result.get())) return std::nullopt;
  std::vector<std::string> names;
  int64_t length = 0;
  if (!JS_IsArray(result.get())) return names;
  if (JS_GetLength(ctx, result.get(), &length) < 0) return std::nullopt;
  for (int64_t i = 0; i < length; ++i) {
    Value item(ctx, JS_GetPropertyInt64(ctx, result.get(), i));
    if (JS_IsException(item.get())) return std::nullopt;
    if (!JS_IsString(item.get())) continue;
    names.push_back(to_std_string(ctx, item.get()));
  }
  return names;
}

// Set while a synchronous require of an ES module loads its graph: every module compiled then is checked
// for top-level await before anything is evaluated.
thread_local int g_tla_watch = 0;
thread_local bool g_tla_found = false;

// Reads a module's serialized header up to its "has top-level await" flag. The engine keeps that flag
// private; its bytecode writer puts it after the atom table and the module's import/export tables.
class HeaderReader {
 public:
  HeaderReader(const std::uint8_t* p, std::size_t n) : p_(p), end_(p + n) {}
  bool ok() const { return ok_; }
  std::uint8_t u8() {
    if (p_ >= end_) {
      ok_ = false;
      return 0;
    }
    return *p_++;
  }
  std::uint32_t leb() {
    std::uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      std::uint8_t b = u8();
      if (!ok_) return 0;
      v |= static_cast<std::uint32_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    ok_ = false;
    return 0;
  }
  void skip(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) {
      ok_ = false;
      p_ = end_;
    } else {
      p_ += n;
    }
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  bool ok_ = true;
};

constexpr std::uint8_t kTagModule = 13;

bool module_has_tla(JSContext* ctx, JSValueConst module) {
  std::size_t size = 0;
  std::uint8_t* buf = JS_WriteObject(ctx, &size, module, JS_WRITE_OBJ_BYTECODE);
  if (!buf) {
    JS_FreeValue(ctx, JS_GetException(ctx));
    return false;
  }
  HeaderReader r(buf, size);
  r.u8();     // format version
  r.skip(4);  // checksum
  for (std::uint32_t n = r.leb(), i = 0; r.ok() && i < n; ++i) {
    std::uint8_t t = r.u8();
    if (t & 0x80) {
      if ((t & 0xC0) == 0xC0) r.leb();
    } else {
      std::uint32_t len = r.leb();
      r.skip(static_cast<std::size_t>(len >> 1) * ((len & 1) ? 2 : 1));
    }
  }
  bool tla = false;
  if (r.u8() == kTagModule) {
    r.leb();  // name
    for (std::uint32_t n = r.leb(), i = 0; r.ok() && i < n; ++i) r.leb();
    for (std::uint32_t n = r.leb(), i = 0; r.ok() && i < n; ++i) {
      if (r.u8() == 0) {
        r.leb();
      } else {
        r.leb();
        r.leb();
      }
      r.leb();
    }
    for (std::uint32_t n = r.leb(), i = 0; r.ok() && i < n; ++i) r.leb();
    for (std::uint32_t n = r.leb(), i = 0; r.ok() && i < n; ++i) {
      r.leb();
      r.leb();
      r.leb();
    }
    std::uint8_t flag = r.u8();
    tla = r.ok() && flag != 0;
  }
  js_free(ctx, buf);
  return tla;
}

// Compiles source as the module `name`; nullptr with the exception pending when it does not compile.
JSModuleDef* compile_module(JSContext* ctx, const std::string& source, const char* name) {
  JSValue fn = JS_Eval(ctx, source.c_str(), source.size(), name, JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY);
  if (JS_IsException(fn)) return nullptr;
  if (g_tla_watch > 0 && !g_tla_found && module_has_tla(ctx, fn)) g_tla_found = true;
  // The engine keeps the module record in the context's module list; the function value is only a handle.
  auto* m = static_cast<JSModuleDef*>(JS_VALUE_GET_PTR(fn));
  JS_FreeValue(ctx, fn);
  return m;
}

// True when text compiles as a global script (the CommonJS function form of a file).
bool compiles_as_script(JSContext* ctx, const std::string& text, const char* name) {
  JSValue fn = JS_Eval(ctx, text.c_str(), text.size(), name, JS_EVAL_TYPE_GLOBAL | JS_EVAL_FLAG_COMPILE_ONLY);
  if (JS_IsException(fn)) return false;
  JS_FreeValue(ctx, fn);
  return true;
}

JSModuleDef* load_module(JSContext* ctx, const char* name, void* opaque) {
  if (g_probe) return compile_module(ctx, "", name);
  try {
    OpState& state = *static_cast<OpState*>(opaque);
    const modules::EsmHooks* hooks = hooks_of(ctx, state);
    if (!hooks) return nullptr;
    auto plan = hooks->load(state, name);
    if (!plan) {
      throw_op_error(ctx, plan.error());
      return nullptr;
    }
    std::string source = std::move(plan->source);
    if (plan->detect) {
      // CommonJS unless that fails to compile and the ES module form compiles; a file that is neither
      // reports the CommonJS compile error.
      if (compiles_as_script(ctx, plan->cjs_source, name)) {
        hooks->note_kind(state, name, "cjs");
      } else {
        JSValue cjs_error = JS_GetException(ctx);
        JSModuleDef* m = compile_module(ctx, source, name);
        if (!m) {
          JS_FreeValue(ctx, JS_GetException(ctx));
          JS_Throw(ctx, cjs_error);
          return nullptr;
        }
        JS_FreeValue(ctx, cjs_error);
        hooks->note_kind(state, name, "esm");
        return m;
      }
    }
    if (!plan->value_expression.empty()) {
      // Runs the CommonJS (or built-in) module to completion; its exception fails this load unchanged.
      auto names = query_export_names(ctx, hooks->export_names_query(plan->value_expression));
      if (!names) return nullptr;
      source = hooks->wrapper_source(plan->value_expression, *names);
    }
    return compile_module(ctx, source, name);
  } catch (...) {
    JS_ThrowPlainError(ctx, "module loading failed for '%s'", name);
    return nullptr;
  }
}

}  // namespace

void install_module_loader(JSRuntime* rt, OpState& state) {
  JS_SetModuleLoaderFunc(rt, &normalize_name, &load_module, &state);
}

JSValue require_module(JSContext* ctx, std::string_view path) {
  std::string source = "import * as ns from " + modules::quote(path) + ";\nexport { ns };\n";
  std::string name = "zelk:require " + std::string(path);
  // Compiling the module loads its whole graph (the engine resolves imports as it compiles), so the
  // watch for top-level await covers every module compiled meanwhile.
  bool outer_found = g_tla_found;
  ++g_tla_watch;
  g_tla_found = false;
  JSValue fn = JS_Eval(ctx, source.c_str(), source.size(), name.c_str(), JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY);
  --g_tla_watch;
  bool tla = g_tla_found;
  g_tla_found = outer_found;
  if (JS_IsException(fn)) return fn;
  auto* m = static_cast<JSModuleDef*>(JS_VALUE_GET_PTR(fn));
  JSValue out = JS_NewArray(ctx);
  if (tla) {
    JS_SetPropertyUint32(ctx, out, 0, JS_NewInt32(ctx, 1));
    return out;
  }
  JSValue promise = JS_EvalFunction(ctx, fn);
  if (JS_IsException(promise)) {
    JS_FreeValue(ctx, out);
    return promise;
  }
  JSPromiseStateEnum st = JS_PromiseState(ctx, promise);
  if (st == JS_PROMISE_REJECTED) {
    JSValue reason = JS_PromiseResult(ctx, promise);
    JS_PromiseMarkAsHandled(ctx, promise);
    JS_FreeValue(ctx, promise);
    JS_FreeValue(ctx, out);
    return JS_Throw(ctx, reason);
  }
  if (st == JS_PROMISE_FULFILLED) {
    JSValue ns = JS_GetModuleNamespace(ctx, m);
    if (JS_IsException(ns)) {
      JS_FreeValue(ctx, promise);
      JS_FreeValue(ctx, out);
      return ns;
    }
    JS_SetPropertyUint32(ctx, out, 0, JS_NewInt32(ctx, 0));
    JS_SetPropertyUint32(ctx, out, 1, JS_GetPropertyStr(ctx, ns, "ns"));
    JS_FreeValue(ctx, ns);
  } else {
    // Still running: the graph waits on a module that is being evaluated further up the stack.
    JS_PromiseMarkAsHandled(ctx, promise);
    JS_SetPropertyUint32(ctx, out, 0, JS_NewInt32(ctx, 2));
  }
  JS_FreeValue(ctx, promise);
  return out;
}

bool parses_as_module(JSContext* ctx, std::string_view source) {
  std::string text(source);
  bool outer = g_probe;
  g_probe = true;
  JSValue fn = JS_Eval(ctx, text.c_str(), text.size(), "zelk:syntax-probe", JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY);
  g_probe = outer;
  if (JS_IsException(fn)) {
    JS_FreeValue(ctx, JS_GetException(ctx));
    return false;
  }
  JS_FreeValue(ctx, fn);
  return true;
}

namespace {

JSValue native_require_esm(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 1 || !JS_IsString(argv[0])) return JS_ThrowTypeError(ctx, "requireEsm(path) takes a string");
  std::string path = to_std_string(ctx, argv[0]);
  return require_module(ctx, path);
}

JSValue native_parses_as_module(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 1 || !JS_IsString(argv[0])) return JS_FALSE;
  std::string source = to_std_string(ctx, argv[0]);
  return JS_NewBool(ctx, parses_as_module(ctx, source));
}

}  // namespace

void install_module_natives(JSContext* ctx, JSValueConst internal) {
  JS_SetPropertyStr(ctx, internal, "requireEsm", JS_NewCFunction(ctx, native_require_esm, "requireEsm", 1));
  JS_SetPropertyStr(ctx, internal, "parsesAsModule",
                    JS_NewCFunction(ctx, native_parses_as_module, "parsesAsModule", 1));
}

}  // namespace zelk::engine
