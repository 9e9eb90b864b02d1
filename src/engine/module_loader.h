// The ES module loader hooks of the engine: QuickJS-ng's module name normaliser and loader, wired to the
// module system's resolution. Installed once per engine, before the context exists.
#pragma once

#include "zelk/op.h"

struct JSRuntime;

namespace zelk::engine {

void install_module_loader(JSRuntime* rt, OpState& state);

}  // namespace zelk::engine
