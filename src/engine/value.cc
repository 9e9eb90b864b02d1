#include "engine/value.h"

#include <cmath>
#include <limits>

#include "core/utf8.h"

namespace zelk::engine {

std::string to_std_string(JSContext* ctx, JSValueConst v) {
  std::size_t len = 0;
  const char* s = JS_ToCStringLen(ctx, &len, v);
  if (!s) return {};
  std::string out(s, len);
  JS_FreeCString(ctx, s);
  return out;
}

std::optional<OpValue> from_js(JSContext* ctx, JSValueConst v) {
  switch (JS_VALUE_GET_TAG(v)) {
    case JS_TAG_UNDEFINED:
      return OpValue();
    case JS_TAG_NULL:
      return OpValue(Json(nullptr));
    case JS_TAG_BOOL:
      return OpValue(Json(static_cast<bool>(JS_VALUE_GET_BOOL(v))));
    case JS_TAG_INT:
      return OpValue(Json(JS_VALUE_GET_INT(v)));
    case JS_TAG_FLOAT64: {
      double d = JS_VALUE_GET_FLOAT64(v);
      if (!std::isfinite(d)) return OpValue(Json(nullptr));
      return OpValue(Json(d));
    }
    case JS_TAG_STRING: {
      std::size_t len = 0;
      const char* s = JS_ToCStringLen(ctx, &len, v);
      if (!s) return std::nullopt;
      std::string out(s, len);
      JS_FreeCString(ctx, s);
      if (out.find('\xED') != std::string::npos) {
        replace_lone_surrogates(std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size()));
      }
      return OpValue(Json(std::move(out)));
    }
    default:
      break;
  }
  if (JS_IsObject(v) && JS_GetTypedArrayType(v) == JS_TYPED_ARRAY_UINT8) {
    std::size_t size = 0;
    std::uint8_t* data = JS_GetUint8Array(ctx, &size, v);
    if (!data && size == 0 && JS_HasException(ctx)) return std::nullopt;
    return OpValue(Bytes(data, data + size));
  }
  JSValue text = JS_JSONStringify(ctx, v, JS_UNDEFINED, JS_UNDEFINED);
  if (JS_IsException(text)) return std::nullopt;
  if (JS_IsUndefined(text)) return OpValue();
  std::string s = to_std_string(ctx, text);
  JS_FreeValue(ctx, text);
  auto parsed = Json::parse(s);
  if (!parsed) {
    JS_ThrowTypeError(ctx, "value cannot be converted to JSON");
    return std::nullopt;
  }
  return OpValue(std::move(*parsed));
}

namespace {

JSValue number_to_js(JSContext* ctx, const Json& j) {
  if (auto* u = std::get_if<std::uint64_t>(&j.value())) {
    if (*u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return JS_NewInt32(ctx, static_cast<std::int32_t>(*u));
    }
    return JS_NewFloat64(ctx, static_cast<double>(*u));
  }
  if (auto* i = std::get_if<std::int64_t>(&j.value())) {
    if (*i >= std::numeric_limits<std::int32_t>::min()) return JS_NewInt32(ctx, static_cast<std::int32_t>(*i));
    return JS_NewFloat64(ctx, static_cast<double>(*i));
  }
  double d = j.as_double();
  if (d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0 && !(d == 0 && std::signbit(d))) {
    return JS_NewInt32(ctx, static_cast<std::int32_t>(d));
  }
  return JS_NewFloat64(ctx, d);
}

JSValue json_to_js(JSContext* ctx, const Json& j) {
  if (j.is_null()) return JS_NULL;
  if (j.is_bool()) return JS_NewBool(ctx, j.as_bool());
  if (j.is_number()) return number_to_js(ctx, j);
  if (j.is_string()) return JS_NewStringLen(ctx, j.as_string().data(), j.as_string().size());
  // Built directly, with the same result as parsing the JSON text: own data properties (defined, so a
  // "__proto__" key stays an ordinary key) in the map's ascending order.
  if (j.is_array()) {
    JSValue arr = JS_NewArray(ctx);
    std::uint32_t i = 0;
    for (const auto& item : j.as_array()) JS_DefinePropertyValueUint32(ctx, arr, i++, json_to_js(ctx, item), JS_PROP_C_W_E);
    return arr;
  }
  JSValue obj = JS_NewObject(ctx);
  for (const auto& [key, item] : j.as_object()) {
    JSAtom atom = JS_NewAtomLen(ctx, key.data(), key.size());
    JS_DefinePropertyValue(ctx, obj, atom, json_to_js(ctx, item), JS_PROP_C_W_E);
    JS_FreeAtom(ctx, atom);
  }
  return obj;
}

// Owns the bytes of an ArrayBuffer made from a moved byte vector. QuickJS calls it with size 0 to free them
// and with another size when a transfer resizes the buffer.
void* bytes_realloc(JSRuntime*, void* opaque, void*, std::size_t size) {
  auto* bytes = static_cast<Bytes*>(opaque);
  if (size == 0) {
    delete bytes;
    return nullptr;
  }
  bytes->resize(size);
  return bytes->data();
}

}  // namespace

JSValue to_js(JSContext* ctx, OpValue&& v) {
  if (v.is_bytes() && !v.bytes().empty()) {
    // Large results (a whole file) are handed over without a copy.
    auto* owned = new Bytes(std::move(v.bytes()));
    JSValue arr = JS_NewUint8Array(ctx, owned->data(), owned->size(), bytes_realloc, owned, false);
    if (JS_IsException(arr)) delete owned;
    return arr;
  }
  if (v.is_list()) {
    JSValue arr = JS_NewArray(ctx);
    std::uint32_t i = 0;
    for (auto& item : v.list()) JS_SetPropertyUint32(ctx, arr, i++, to_js(ctx, std::move(item)));
    return arr;
  }
  return to_js(ctx, static_cast<const OpValue&>(v));
}

JSValue to_js(JSContext* ctx, const OpValue& v) {
  if (v.is_undefined()) return JS_UNDEFINED;
  if (v.is_json()) return json_to_js(ctx, v.json());
  if (v.is_bytes()) return JS_NewUint8ArrayCopy(ctx, v.bytes().data(), v.bytes().size());
  JSValue arr = JS_NewArray(ctx);
  std::uint32_t i = 0;
  for (const auto& item : v.list()) JS_SetPropertyUint32(ctx, arr, i++, to_js(ctx, item));
  return arr;
}

}  // namespace zelk::engine
