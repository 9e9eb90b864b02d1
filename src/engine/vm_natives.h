// Natives on `internal` behind the vm module: extra engine contexts that share this runtime, evaluation
// in one of them (or in the main context) with a time limit checked by the interrupt handler.
#pragma once

#include <atomic>
#include <cstdint>

#include "quickjs.h"

namespace zelk::engine {

// The per-runtime state of the vm natives (the engine owns it; it must outlive the runtime's objects).
struct VmState {
  // The deadline of the innermost limited evaluation (read by the interrupt handler) and whether it fired.
  std::atomic<std::uint64_t>* deadline = nullptr;
  std::atomic<bool>* fired = nullptr;
  std::uint64_t (*now_mark)(void*) = nullptr;  // the interrupt state's clock in milliseconds
  void* clock = nullptr;
  JSClassID class_id = 0;
};

void install_vm_natives(JSContext* ctx, JSValueConst internal, VmState* state);

}  // namespace zelk::engine
