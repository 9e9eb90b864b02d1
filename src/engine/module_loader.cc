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

char* normalize_name(JSContext* ctx, const char* base, const char* specifier, void* opaque) {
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

JSModuleDef* load_module(JSContext* ctx, const char* name, void* opaque) {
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
    if (!plan->value_expression.empty()) {
      // Runs the CommonJS (or built-in) module to completion; its exception fails this load unchanged.
      auto names = query_export_names(ctx, hooks->export_names_query(plan->value_expression));
      if (!names) return nullptr;
      source = hooks->wrapper_source(plan->value_expression, *names);
    }
    JSValue fn = JS_Eval(ctx, source.c_str(), source.size(), name, JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY);
    if (JS_IsException(fn)) return nullptr;
    // The engine keeps the module record in the context's module list; the function value is only a handle.
    auto* m = static_cast<JSModuleDef*>(JS_VALUE_GET_PTR(fn));
    JS_FreeValue(ctx, fn);
    return m;
  } catch (...) {
    JS_ThrowPlainError(ctx, "module loading failed for '%s'", name);
    return nullptr;
  }
}

}  // namespace

void install_module_loader(JSRuntime* rt, OpState& state) {
  JS_SetModuleLoaderFunc(rt, &normalize_name, &load_module, &state);
}

}  // namespace zelk::engine
