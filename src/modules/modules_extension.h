// The `modules` extension: the resolution ops (op_module_resolve, op_module_kind, op_module_read,
// op_builtin_source, op_file_url, op_file_url_to_path, op_builtin_names, in that order), the "module"
// built-in and the "zelk:cjs" startup script. Its state initialiser stores the EsmHooks (modules/esm.h)
// and the per-run PackageCache in OpState.
//
// For the runtime: modules/resolve.h has main_file_kind(state, path), the kind ("cjs" or "esm") under
// which a main file is started.
#pragma once

#include "zelk/op.h"

namespace zelk::modules {

Extension make_extension();

OpResult op_module_resolve(OpState& state, OpArgs args);
OpResult op_module_kind(OpState& state, OpArgs args);
OpResult op_module_read(OpState& state, OpArgs args);
OpResult op_builtin_source(OpState& state, OpArgs args);
OpResult op_file_url(OpState& state, OpArgs args);
OpResult op_file_url_to_path(OpState& state, OpArgs args);
OpResult op_builtin_names(OpState& state, OpArgs args);

}  // namespace zelk::modules
