#include "engine/value.h"

#include <cmath>
#include <limits>

#include "core/utf8.h"
#include "platform/process.h"

namespace zelk::engine {

std::string to_std_string(JSContext* ctx, JSValueConst v) {
  std::size_t len = 0;
  const char* s = JS_ToCStringLen(ctx, &len, v);
  if (!s) return {};
  std::string out(s, len);
  JS_FreeCString(ctx, s);
  return out;
}

namespace {

// Objects and arrays nested deeper than this go through the engine's JSON.stringify, which reports
// cycles and stack exhaustion with its own errors.
constexpr int kDirectDepth = 48;

std::string engine_string(JSContext* ctx, JSValueConst v, bool* ok) {
  std::size_t len = 0;
  const char* s = JS_ToCStringLen(ctx, &len, v);
  if (!s) {
    *ok = false;
    return {};
  }
  std::string out(s, len);
  JS_FreeCString(ctx, s);
  if (out.find('\xED') != std::string::npos) {
    replace_lone_surrogates(std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size()));
  }
  return out;
}

enum class Direct { Done, Skip, Fallback, Threw };

// JSON.stringify's conversion written straight into Json for plain objects, arrays and primitives. Skip
// is a value JSON leaves out (undefined, functions, symbols); Fallback is anything it treats specially
// (toJSON, boxed primitives, BigInt, proxies, other classes, great depth), which the caller hands to the
// engine's own JSON.stringify instead.
class DirectJson {
 public:
  explicit DirectJson(JSContext* ctx) : ctx_(ctx) {}
  ~DirectJson() {
    if (to_json_ != JS_ATOM_NULL) JS_FreeAtom(ctx_, to_json_);
  }

  Direct convert(JSValueConst v, Json& out, int depth) {
    switch (JS_VALUE_GET_TAG(v)) {
      case JS_TAG_UNDEFINED:
      case JS_TAG_SYMBOL:
        return Direct::Skip;
      case JS_TAG_NULL:
        out = Json(nullptr);
        return Direct::Done;
      case JS_TAG_BOOL:
        out = Json(static_cast<bool>(JS_VALUE_GET_BOOL(v)));
        return Direct::Done;
      case JS_TAG_INT:
        out = Json(JS_VALUE_GET_INT(v));
        return Direct::Done;
      case JS_TAG_FLOAT64: {
        double d = JS_VALUE_GET_FLOAT64(v);
        out = std::isfinite(d) ? Json(d) : Json(nullptr);
        return Direct::Done;
      }
      case JS_TAG_STRING: {
        bool ok = true;
        out = Json(engine_string(ctx_, v, &ok));
        return ok ? Direct::Done : Direct::Threw;
      }
      case JS_TAG_OBJECT:
        break;
      default:
        return Direct::Fallback;  // BigInt and string ropes
    }
    if (JS_IsFunction(ctx_, v)) return Direct::Skip;
    if (depth >= kDirectDepth || JS_IsProxy(v)) return Direct::Fallback;
    const bool array = JS_IsArray(v);
    if (!array && JS_GetClassID(v) != plain_object_class()) return Direct::Fallback;
    if (to_json_ == JS_ATOM_NULL) to_json_ = JS_NewAtom(ctx_, "toJSON");
    JSValue hook = JS_GetProperty(ctx_, v, to_json_);
    if (JS_IsException(hook)) return Direct::Threw;
    const bool has_hook = !JS_IsUndefined(hook);
    JS_FreeValue(ctx_, hook);
    if (has_hook) return Direct::Fallback;
    return array ? convert_array(v, out, depth) : convert_object(v, out, depth);
  }

 private:
  Direct convert_array(JSValueConst v, Json& out, int depth) {
    std::int64_t len = 0;
    if (JS_GetLength(ctx_, v, &len) < 0) return Direct::Threw;
    JsonArray items;
    items.reserve(static_cast<std::size_t>(len));
    for (std::int64_t i = 0; i < len; ++i) {
      JSValue item = JS_GetPropertyInt64(ctx_, v, i);
      if (JS_IsException(item)) return Direct::Threw;
      Json j;
      Direct r = convert(item, j, depth + 1);
      JS_FreeValue(ctx_, item);
      if (r == Direct::Skip) {
        j = Json(nullptr);
      } else if (r != Direct::Done) {
        return r;
      }
      items.push_back(std::move(j));
    }
    out = Json(std::move(items));
    return Direct::Done;
  }

  Direct convert_object(JSValueConst v, Json& out, int depth) {
    JSPropertyEnum* props = nullptr;
    std::uint32_t count = 0;
    if (JS_GetOwnPropertyNames(ctx_, &props, &count, v, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0) {
      return Direct::Threw;
    }
    JsonObject fields;
    Direct result = Direct::Done;
    for (std::uint32_t i = 0; i < count && result == Direct::Done; ++i) {
      JSValue item = JS_GetProperty(ctx_, v, props[i].atom);
      if (JS_IsException(item)) {
        result = Direct::Threw;
        break;
      }
      Json j;
      Direct r = convert(item, j, depth + 1);
      JS_FreeValue(ctx_, item);
      if (r == Direct::Skip) continue;
      if (r != Direct::Done) {
        result = r;
        break;
      }
      std::size_t len = 0;
      const char* key = JS_AtomToCStringLen(ctx_, &len, props[i].atom);
      if (!key) {
        result = Direct::Threw;
        break;
      }
      std::string name(key, len);
      JS_FreeCString(ctx_, key);
      if (name.find('\xED') != std::string::npos) {
        replace_lone_surrogates(std::span(reinterpret_cast<std::uint8_t*>(name.data()), name.size()));
      }
      fields.insert_or_assign(std::move(name), std::move(j));
    }
    JS_FreePropertyEnum(ctx_, props, count);
    if (result == Direct::Done) out = Json(std::move(fields));
    return result;
  }

  // The class of objects made by {} and new Object(), read once from the engine.
  JSClassID plain_object_class() {
    static const JSClassID id = [this] {
      JSValue probe = JS_NewObject(ctx_);
      JSClassID c = JS_GetClassID(probe);
      JS_FreeValue(ctx_, probe);
      return c;
    }();
    return id;
  }

  JSContext* ctx_;
  JSAtom to_json_ = JS_ATOM_NULL;
};

// The engine's JSON.stringify and a parse of its text: the reference for everything DirectJson hands on.
std::optional<OpValue> via_json_text(JSContext* ctx, JSValueConst v) {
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

}  // namespace

std::optional<OpValue> from_js(JSContext* ctx, JSValueConst v) {
  if (JS_VALUE_GET_TAG(v) == JS_TAG_UNDEFINED) return OpValue();
  if (JS_IsObject(v) && JS_GetTypedArrayType(v) == JS_TYPED_ARRAY_UINT8) {
    std::size_t size = 0;
    std::uint8_t* data = JS_GetUint8Array(ctx, &size, v);
    if (!data && size == 0 && JS_HasException(ctx)) return std::nullopt;
    return OpValue(Bytes(data, data + size));
  }
  Json out;
  switch (DirectJson(ctx).convert(v, out, 0)) {
    case Direct::Done:
      return OpValue(std::move(out));
    case Direct::Skip:
      return OpValue();
    case Direct::Threw:
      return std::nullopt;
    case Direct::Fallback:
      break;
  }
  return via_json_text(ctx, v);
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

// Bytes handed over without a copy live outside the engine's allocator, so they never count toward its
// collection threshold: a loop of large request or response bodies would grow without a collection ever
// running. Every so many such bytes, the engine collects and the freed blocks go back to the system.
constexpr std::size_t kExternalBytesPerCollection = 64 * 1024 * 1024;
thread_local std::size_t external_bytes_since_collection = 0;

void count_external_bytes(JSContext* ctx, std::size_t n) {
  external_bytes_since_collection += n;
  if (external_bytes_since_collection < kExternalBytesPerCollection) return;
  external_bytes_since_collection = 0;
  JS_RunGC(JS_GetRuntime(ctx));
  platform::release_free_memory();
}

}  // namespace

JSValue to_js(JSContext* ctx, OpValue&& v) {
  if (v.is_bytes() && !v.bytes().empty()) {
    count_external_bytes(ctx, v.bytes().size());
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
