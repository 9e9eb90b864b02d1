// Natives on `internal` that report on the engine or use its serializer: heapStats, serialize and
// deserialize.
#pragma once

#include "quickjs.h"

namespace zelk::engine {

void install_runtime_natives(JSContext* ctx, JSValueConst internal);

}  // namespace zelk::engine
