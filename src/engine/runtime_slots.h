// The one thing the engine hangs on a runtime's opaque pointer: the per-runtime states that natives find
// from a bare JSRuntime (finalizers, the allocator's error path). Each member is null when unused.
#pragma once

namespace zelk::engine {

struct HeapLimit;
struct VmState;

struct RuntimeSlots {
  HeapLimit* heap = nullptr;  // set when the runtime has a heap limit
  VmState* vm = nullptr;      // the vm natives' state
};

}  // namespace zelk::engine
