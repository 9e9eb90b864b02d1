// Values passed between runtimes (worker threads): internal.cloneOut(value) writes a value with the
// engine's serializer into a process-wide table and returns its ticket (a number); internal.cloneIn(ticket)
// reads it back once, in any runtime of the process. The bytes never reach JavaScript, so shared memory
// (SharedArrayBuffer) may travel with them: every runtime allocates shared buffers with the same
// reference-counted allocator.
#pragma once

#include "quickjs.h"

namespace zelk::engine {

// Sets the shared-buffer allocator on rt; call for every runtime of the process.
void install_shared_buffers(JSRuntime* rt);
void install_clone_natives(JSContext* ctx, JSValueConst internal);

}  // namespace zelk::engine
