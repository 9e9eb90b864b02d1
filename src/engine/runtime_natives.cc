/*
 * Supplies a QuickJS allocator that enforces a byte limit, plus natives on `internal` that report
 * on the heap and serialize values. The allocator functions get the HeapLimit as their opaque
 * pointer and keep `used` in usable block sizes, refusing any request that would pass `limit` and
 * then setting `exhausted`. heapExhausted and heapStats reach the same HeapLimit through the
 * RuntimeSlots on the runtime's opaque pointer. serialize puts a tag before the engine's object
 * writer output, and deserialize checks that tag before reading.
 */
#include "engine/runtime_natives.h"

#include "engine/runtime_slots.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace zelk::engine {

namespace {

void set_number(JSContext* ctx, JSValueConst obj, const char* name, double value) {
  JS_SetPropertyStr(ctx, obj, name, JS_NewFloat64(ctx, value));
}

// Null when the runtime has no RuntimeSlots or no heap limit; heapExhausted then reports false and
// heapStats keeps the engine's own limit figure.
HeapLimit* heap_limit_of(JSRuntime* rt) {
  auto* slots = static_cast<RuntimeSlots*>(JS_GetRuntimeOpaque(rt));
  return slots != nullptr ? slots->heap : nullptr;
}

// Checks the requested size, not the usable size that gets counted. For example, limit 100, used
// 90, more 20 gives 110 > 100, so it refuses. `exhausted` is never cleared here.
bool refuse(HeapLimit* h, std::size_t more) {
  if (h->used + more <= h->limit) return false;
  h->exhausted = true;
  return true;
}

void* limited_malloc(void* opaque, std::size_t size) {
  auto* h = static_cast<HeapLimit*>(opaque);
  if (refuse(h, size)) return nullptr;
  void* p = std::malloc(size);
  // Counts the usable size, which may be larger than `size`, so that limited_free can subtract
  // exactly the same figure.
  if (p != nullptr) h->used += malloc_usable_size(p);
  return p;
}

void* limited_calloc(void* opaque, std::size_t count, std::size_t size) {
  auto* h = static_cast<HeapLimit*>(opaque);
  // A count times size that overflows is refused without setting `exhausted`, because it is not a
  // refusal for the limit.
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  if (refuse(h, count * size)) return nullptr;
  void* p = std::calloc(count, size);
  if (p != nullptr) h->used += malloc_usable_size(p);
  return p;
}

void limited_free(void* opaque, void* ptr) {
  if (ptr == nullptr) return;
  static_cast<HeapLimit*>(opaque)->used -= malloc_usable_size(ptr);
  std::free(ptr);
}

void* limited_realloc(void* opaque, void* ptr, std::size_t size) {
  auto* h = static_cast<HeapLimit*>(opaque);
  if (ptr == nullptr) return limited_malloc(opaque, size);
  std::size_t old = malloc_usable_size(ptr);
  // Only growth is checked, and only by the difference. With an old usable size of 64 and a new
  // size of 100, 36 more bytes are checked; shrinking always passes.
  if (size > old && refuse(h, size - old)) return nullptr;
  void* p = std::realloc(ptr, size);
  // When realloc fails, the old block stays valid and `used` is left unchanged.
  if (p == nullptr) return nullptr;
  // The old usable size is swapped for the new one, because the block may have moved or changed
  // size.
  h->used = h->used - old + malloc_usable_size(p);
  return p;
}

std::size_t limited_usable_size(const void* ptr) { return malloc_usable_size(const_cast<void*>(ptr)); }

const JSMallocFunctions kLimitedMalloc = {limited_calloc, limited_malloc, limited_free, limited_realloc,
                                          limited_usable_size};

// heapExhausted(): whether an allocation has been refused for the heap limit.
JSValue native_heap_exhausted(JSContext* ctx, JSValueConst, int, JSValueConst*) {
  HeapLimit* h = heap_limit_of(JS_GetRuntime(ctx));
  return JS_NewBool(ctx, h != nullptr && h->exhausted);
}

// heapStats(): the engine heap's figures, in bytes.
JSValue native_heap_stats(JSContext* ctx, JSValueConst, int, JSValueConst*) {
  JSMemoryUsage u;
  JS_ComputeMemoryUsage(JS_GetRuntime(ctx), &u);
  // Reports the HeapLimit's limit when one is set, since that is the limit that actually refuses
  // allocations.
  if (HeapLimit* h = heap_limit_of(JS_GetRuntime(ctx)); h != nullptr) u.malloc_limit = static_cast<std::int64_t>(h->limit);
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
  // The reference flag lets shared references and cycles come back as the same objects.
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
  // Bytes that do not start with the tag give null instead of an exception, so callers can tell
  // foreign input apart from a failed read.
  if (size < sizeof kSerialTag || std::memcmp(data, kSerialTag, sizeof kSerialTag) != 0) return JS_NULL;
  // Plain data only: code and shared memory are never read from these bytes.
  return JS_ReadObject(ctx, data + sizeof kSerialTag, size - sizeof kSerialTag, JS_READ_OBJ_REFERENCE);
}

}  // namespace

JSRuntime* new_limited_runtime(HeapLimit& state) {
  // Each allocator call receives `state` as its opaque pointer, which is why it must outlive the
  // runtime.
  return JS_NewRuntime2(&kLimitedMalloc, &state);
}

// Installs heapExhausted alongside heapStats, serialize and deserialize.
void install_runtime_natives(JSContext* ctx, JSValueConst internal) {
  JS_SetPropertyStr(ctx, internal, "heapStats", JS_NewCFunction(ctx, native_heap_stats, "heapStats", 0));
  JS_SetPropertyStr(ctx, internal, "heapExhausted", JS_NewCFunction(ctx, native_heap_exhausted, "heapExhausted", 0));
  JS_SetPropertyStr(ctx, internal, "serialize", JS_NewCFunction(ctx, native_serialize, "serialize", 1));
  JS_SetPropertyStr(ctx, internal, "deserialize", JS_NewCFunction(ctx, native_deserialize, "deserialize", 1));
}

}  // namespace zelk::engine
