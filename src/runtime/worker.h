// worker_threads' native side: each Worker is a Runtime of its own on a thread of its own, with its own
// event loop. Messages travel as tickets of the engine's value table (internal.cloneOut/cloneIn) inside
// host messages: "zelk:worker" into the parent ({id, kind, ...}), "zelk:worker-port" into the worker.
#pragma once

#include "zelk/op.h"

namespace zelk::worker {

// The ops, installed in every runtime (a worker may start workers of its own).
Extension make_extension();

}  // namespace zelk::worker
