// The ES module loader hooks of the engine: QuickJS-ng's module name normaliser and loader, wired to the
// module system.
//
// The normaliser resolves a specifier in import mode against the importing module's name (an absolute
// path counts as the referrer; "node:" names and script names such as "zelk:bootstrap" do not), so module
// names are canonical file paths or "node:" plus a built-in name. The loader turns each name into ES
// module source: ES module files as written (with an import.meta prelude), CommonJS files and built-ins
// as a wrapper over the CommonJS loader, JSON files as a module exporting the parsed value. Failures are
// thrown into the importing code as the module system's errors.
//
// Both hooks reach the module system through the modules::EsmHooks entry of OpState, which the modules
// extension stores when it is installed; they look it up on every call. Without that entry every import
// fails with an Error. The main ES module is started from JavaScript with import(filename), so nothing
// else is needed from the engine.
#pragma once

#include "zelk/op.h"

struct JSRuntime;

namespace zelk::engine {

// Installs the hooks on rt; state must outlive the runtime.
void install_module_loader(JSRuntime* rt, OpState& state);

}  // namespace zelk::engine
