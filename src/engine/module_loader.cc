// Placeholder until ES modules land: no loader hooks are installed, so import fails in the engine.
#include "engine/module_loader.h"

namespace zelk::engine {
void install_module_loader(JSRuntime*, OpState&) {}
}  // namespace zelk::engine
