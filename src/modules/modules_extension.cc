// The `modules` extension: resolution ops over the file system and the Builtins registry, the "module"
// built-in and the "zelk:cjs" startup script (the CommonJS loader). Its state initialiser stores the
// EsmHooks that the engine's ES module loader calls.
#include "modules/modules_extension.h"

#include <array>

#include "core/builtin_js.h"
#include "core/builtins.h"
#include "modules/esm.h"
#include "modules/resolve.h"

namespace zelk::modules {

namespace {

const Builtins& builtins_of(OpState& state) {
  static const Builtins kEmpty;
  const Builtins* b = state.try_get<Builtins>();
  return b ? *b : kEmpty;
}

OpResult to_result(std::expected<std::string, OpError> r) {
  if (!r) return std::unexpected(std::move(r.error()));
  return OpValue(std::move(*r));
}

}  // namespace

// (specifier, referrer, mode): the text form of the resolution; referrer counts only as a string, and only
// the string "import" selects import mode.
OpResult op_module_resolve(OpState& state, OpArgs args) {
  auto specifier = string_arg(args, 0, "specifier");
  if (!specifier) return std::unexpected(specifier.error());
  auto referrer = optional_string_arg(args, 1);
  auto mode = optional_string_arg(args, 2);
  Mode m = mode && *mode == "import" ? Mode::Import : Mode::Require;
  std::optional<std::string_view> ref;
  if (referrer) ref = *referrer;
  return to_result(resolve(*specifier, ref, m, builtins_of(state), package_cache(state)));
}

OpResult op_module_kind(OpState& state, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  return OpValue(std::string(module_kind(*path, package_cache(state))));
}

// (path, kind): records the kind ("esm" or "cjs") that the parser decided for a file.
OpResult op_module_note_kind(OpState& state, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  auto kind = string_arg(args, 1, "kind");
  if (!kind) return std::unexpected(kind.error());
  package_cache(state).note_kind(std::string(*path), std::string(*kind));
  return OpValue();
}

OpResult op_module_read(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  return to_result(read_module(*path));
}

OpResult op_builtin_source(OpState& state, OpArgs args) {
  auto name = string_arg(args, 0, "name");
  if (!name) return std::unexpected(name.error());
  const Builtins& builtins = builtins_of(state);
  auto it = builtins.sources.find(*name);
  if (it == builtins.sources.end()) return OpValue();
  return OpValue(std::string(it->second.text));
}

OpResult op_file_url(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  return OpValue(file_url(*path));
}

OpResult op_file_url_to_path(OpState&, OpArgs args) {
  auto url = string_arg(args, 0, "url");
  if (!url) return std::unexpected(url.error());
  return to_result(file_url_to_path(*url));
}

// Registered names in ascending order, without the internal ones that begin with "_".
OpResult op_builtin_names(OpState& state, OpArgs) {
  JsonArray names;
  for (const auto& [name, source] : builtins_of(state).sources) {
    if (!name.starts_with("_")) names.emplace_back(name);
  }
  return OpValue(std::move(names));
}

namespace {
constexpr std::array<OpDecl, 8> kOps = {{
    {"op_module_resolve", &op_module_resolve},
    {"op_module_kind", &op_module_kind},
    {"op_module_note_kind", &op_module_note_kind},
    {"op_module_read", &op_module_read},
    {"op_builtin_source", &op_builtin_source},
    {"op_file_url", &op_file_url},
    {"op_file_url_to_path", &op_file_url_to_path},
    {"op_builtin_names", &op_builtin_names},
}};
}  // namespace

Extension make_extension() {
  Extension ext("modules");
  ext.add_state_initialiser([](OpState& state) {
    state.put(esm_hooks());
    package_cache(state);
  });
  ext.add_ops(kOps);
  if (auto m = builtin_js::get("module")) ext.add_static_source("module", *m);
  if (auto cjs = builtin_js::get("zelk:cjs")) ext.add_startup_script("zelk:cjs", std::string(*cjs));
  return ext;
}

}  // namespace zelk::modules
