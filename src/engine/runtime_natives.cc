#include "engine/runtime_natives.h"

#include <cstring>
#include <string>

namespace zelk::engine {

namespace {

void set_number(JSContext* ctx, JSValueConst obj, const char* name, double value) {
  JS_SetPropertyStr(ctx, obj, name, JS_NewFloat64(ctx, value));
}

// heapStats(): the engine heap's figures, in bytes.
JSValue native_heap_stats(JSContext* ctx, JSValueConst, int, JSValueConst*) {
  JSMemoryUsage u;
  JS_ComputeMemoryUsage(JS_GetRuntime(ctx), &u);
  JSValue out = JS_NewObject(ctx);
  set_number(ctx, out, "total", static_cast<double>(u.malloc_size));
  set_number(ctx, out, "used", static_cast<double>(u.memory_used_size));
  set_number(ctx, out, "limit", static_cast<double>(u.malloc_limit));
  set_number(ctx, out, "external", static_cast<double>(u.binary_object_size));
  set_number(ctx, out, "objects", static_cast<double>(u.obj_count));
  set_number(ctx, out, "functions", static_cast<double>(u.js_func_count));
  set_number(ctx, out, "code", static_cast<double>(u.js_func_code_size));
  set_number(ctx, out, "strings", static_cast<double>(u.str_size));
  return out;
}

// Serialized values start with this tag and a format version, so foreign bytes are refused clearly.
constexpr std::uint8_t kSerialTag[4] = {'Z', 'V', 'S', 1};

// serialize(value): a Uint8Array holding value's data (objects, arrays, primitives, dates, regular
// expressions, maps, sets, typed arrays and array buffers, cycles and shared references kept); functions
// and other values without data throw.
JSValue native_serialize(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  JSValueConst value = argc > 0 ? argv[0] : JS_UNDEFINED;
  std::size_t size = 0;
  std::uint8_t* buf = JS_WriteObject(ctx, &size, value, JS_WRITE_OBJ_REFERENCE);
  if (!buf) return JS_EXCEPTION;
  std::string bytes(reinterpret_cast<const char*>(kSerialTag), sizeof kSerialTag);
  bytes.append(reinterpret_cast<const char*>(buf), size);
  js_free(ctx, buf);
  return JS_NewUint8ArrayCopy(ctx, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// deserialize(bytes): the value that serialize wrote; null when the bytes do not start like its output.
JSValue native_deserialize(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 1) return JS_NULL;
  std::size_t size = 0;
  std::uint8_t* data = JS_GetUint8Array(ctx, &size, argv[0]);
  if (!data) return JS_EXCEPTION;
  if (size < sizeof kSerialTag || std::memcmp(data, kSerialTag, sizeof kSerialTag) != 0) return JS_NULL;
  // Plain data only: code and shared memory are never read from these bytes.
  return JS_ReadObject(ctx, data + sizeof kSerialTag, size - sizeof kSerialTag, JS_READ_OBJ_REFERENCE);
}

}  // namespace

void install_runtime_natives(JSContext* ctx, JSValueConst internal) {
  JS_SetPropertyStr(ctx, internal, "heapStats", JS_NewCFunction(ctx, native_heap_stats, "heapStats", 0));
  JS_SetPropertyStr(ctx, internal, "serialize", JS_NewCFunction(ctx, native_serialize, "serialize", 1));
  JS_SetPropertyStr(ctx, internal, "deserialize", JS_NewCFunction(ctx, native_deserialize, "deserialize", 1));
}

}  // namespace zelk::engine
