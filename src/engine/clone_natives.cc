/*
 * Moves values between runtimes of one process through tickets. cloneOut serializes a value with
 * its SharedArrayBuffers by reference and stores the bytes under a fresh ticket in a mutex-guarded
 * table, holding one reference on each shared buffer. cloneIn or cloneDrop removes the entry and
 * releases those references. The buffers are reference-counted blocks from the allocator that
 * install_shared_buffers sets, which lets one buffer be owned by several runtimes at once.
 */
#include "engine/clone_natives.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zelk::engine {

namespace {

// A shared buffer's block: the count of references ahead of the (16-byte aligned) data.
struct alignas(16) SabHeader {
  // Starts at 1 on allocation, and the block is freed when the last reference is released.
  std::atomic<std::int64_t> refs;
};

// The data pointer handed to the engine is one header past the block's start, so stepping back one
// header finds the count.
SabHeader* header_of(void* data) { return reinterpret_cast<SabHeader*>(data) - 1; }

void* sab_alloc(void*, std::size_t size) {
  // calloc zeroes the block, so a new buffer's bytes start at 0. A failed allocation returns null
  // to the engine.
  void* block = std::calloc(1, sizeof(SabHeader) + size);
  if (!block) return nullptr;
  auto* h = new (block) SabHeader{};
  h->refs.store(1);
  return h + 1;
}

void sab_free(void*, void* data) {
  SabHeader* h = header_of(data);
  // fetch_sub returns the old count, so 1 means this was the last reference.
  if (h->refs.fetch_sub(1) == 1) {
    h->~SabHeader();
    std::free(h);
  }
}

void sab_dup(void*, void* data) { header_of(data)->refs.fetch_add(1); }

struct Parcel {
  std::vector<std::uint8_t> bytes;
  std::vector<void*> shared;  // one reference held on each shared buffer while the parcel waits
};

std::mutex parcels_mu;
std::unordered_map<std::uint64_t, Parcel>& parcels() {
  // Created once on the heap and never destroyed.
  static auto* table = new std::unordered_map<std::uint64_t, Parcel>();
  return *table;
}
// Guarded by parcels_mu together with the table. Tickets start at 1 and are never reused.
std::uint64_t next_ticket = 1;

JSValue native_clone_out(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  JSValueConst value = argc > 0 ? argv[0] : JS_UNDEFINED;
  std::size_t size = 0;
  JSSABTab tab{};
  // The SAB flag makes the writer list each shared buffer in tab instead of copying its contents.
  std::uint8_t* buf = JS_WriteObject2(ctx, &size, value, JS_WRITE_OBJ_REFERENCE | JS_WRITE_OBJ_SAB, &tab);
  if (!buf) return JS_EXCEPTION;
  Parcel p;
  p.bytes.assign(buf, buf + size);
  js_free(ctx, buf);
  // Each listed buffer gets a reference of its own, so it stays alive while the parcel waits, even
  // if the writing runtime frees it.
  for (std::size_t i = 0; i < tab.len; ++i) {
    sab_dup(nullptr, tab.tab[i]);
    p.shared.push_back(tab.tab[i]);
  }
  js_free(ctx, tab.tab);
  std::uint64_t ticket;
  {
    std::lock_guard lock(parcels_mu);
    ticket = next_ticket++;
    parcels().emplace(ticket, std::move(p));
  }
  // Returned as a number, which is exact for tickets up to 2^53.
  return JS_NewFloat64(ctx, static_cast<double>(ticket));
}

JSValue native_clone_in(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  double d = 0;
  if (argc < 1 || JS_ToFloat64(ctx, &d, argv[0]) < 0) return JS_EXCEPTION;
  Parcel p;
  {
    std::lock_guard lock(parcels_mu);
    // The entry is taken out under the lock, so a ticket can be read only once, and a second read
    // gets "unknown message".
    auto it = parcels().find(static_cast<std::uint64_t>(d));
    if (it == parcels().end()) return JS_ThrowRangeError(ctx, "unknown message");
    p = std::move(it->second);
    parcels().erase(it);
  }
  JSValue v = JS_ReadObject(ctx, p.bytes.data(), p.bytes.size(), JS_READ_OBJ_REFERENCE | JS_READ_OBJ_SAB);
  // The parcel's hold on each buffer ends once the value has been read back.
  for (void* s : p.shared) sab_free(nullptr, s);
  return v;
}

// cloneDrop(ticket): forgets a parcel that will never be read.
JSValue native_clone_drop(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  double d = 0;
  if (argc < 1 || JS_ToFloat64(ctx, &d, argv[0]) < 0) return JS_EXCEPTION;
  Parcel p;
  {
    std::lock_guard lock(parcels_mu);
    auto it = parcels().find(static_cast<std::uint64_t>(d));
    // An unknown or already-used ticket is ignored.
    if (it == parcels().end()) return JS_UNDEFINED;
    p = std::move(it->second);
    parcels().erase(it);
  }
  for (void* s : p.shared) sab_free(nullptr, s);
  return JS_UNDEFINED;
}

}  // namespace

void install_shared_buffers(JSRuntime* rt) {
  JSSharedArrayBufferFunctions sf{};
  sf.sab_alloc = sab_alloc;
  sf.sab_free = sab_free;
  sf.sab_dup = sab_dup;
  JS_SetSharedArrayBufferFunctions(rt, &sf);
}

void install_clone_natives(JSContext* ctx, JSValueConst internal) {
  JS_SetPropertyStr(ctx, internal, "cloneOut", JS_NewCFunction(ctx, native_clone_out, "cloneOut", 1));
  JS_SetPropertyStr(ctx, internal, "cloneIn", JS_NewCFunction(ctx, native_clone_in, "cloneIn", 1));
  JS_SetPropertyStr(ctx, internal, "cloneDrop", JS_NewCFunction(ctx, native_clone_drop, "cloneDrop", 1));
}

}  // namespace zelk::engine
