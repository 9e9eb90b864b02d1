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

#include <string_view>

#include "quickjs.h"
#include "zelk/op.h"

namespace zelk::engine {

// Installs the hooks on rt; state must outlive the runtime.
void install_module_loader(JSRuntime* rt, OpState& state);

// Loads, links and evaluates the ES module at path synchronously, for require(). Returns [0, namespace];
// [1] when the graph holds top-level await (checked before anything runs); [2] when evaluation did not
// finish because the graph waits on a module being evaluated further up the stack. An exception while
// loading or evaluating is thrown.
JSValue require_module(JSContext* ctx, std::string_view path);

// True when source compiles as an ES module.
bool parses_as_module(JSContext* ctx, std::string_view source);

// Sets internal.requireEsm(path) (require_module) and internal.parsesAsModule(source).
void install_module_natives(JSContext* ctx, JSValueConst internal);

}  // namespace zelk::engine
