// Natives on `internal` that report on the engine or use its serializer: heapStats, serialize and
// deserialize.
#pragma once

#include "quickjs.h"

#include <cstddef>

namespace zelk::engine {

void install_runtime_natives(JSContext* ctx, JSValueConst internal);

// A heap limit kept by the engine's own allocator, so that reaching it is known: once an allocation has
// been refused, an exception the engine could not even make an error object for (it throws null) is
// reported as the heap running out. RuntimeSlots names it when a limit is set.
struct HeapLimit {
  std::size_t limit = 0;
  std::size_t used = 0;
  bool exhausted = false;  // an allocation was refused for the limit
};

// A runtime whose allocations stop at `limit` bytes; `state` must outlive it.
JSRuntime* new_limited_runtime(HeapLimit& state);

}  // namespace zelk::engine
