/*
 * Turns module names into load plans and writes the ES module source text that the engine
 * compiles. esm_load sorts a name into built-in, JSON, CommonJS, ES module or syntax-detected
 * file. The pure builders produce the import.meta prelude, the CommonJS wrapper and the
 * export-name query. esm_hooks packs resolve, load, two builders and note_kind as function
 * pointers for the engine.
 */
#include "modules/esm.h"

#include "core/builtins.h"
#include "modules/resolve.h"

namespace zelk::modules {

namespace {

// Every generated expression reaches the loader's internal object through this global.
constexpr std::string_view kInternal = "globalThis.__zelk";

bool is_ascii_identifier(std::string_view name) {
  if (name.empty()) return false;
  // "x" and "$a1" pass, "my-key" fails at '-', and a name starting with a non-ASCII byte fails at
  // once.
  auto start = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; };
  if (!start(name[0])) return false;
  for (char c : name.substr(1)) {
    if (!start(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

const Builtins& builtins_of(OpState& state) {
  // With no Builtins in OpState, resolution sees an empty set; the static keeps the returned
  // reference valid.
  static const Builtins kEmpty;
  const Builtins* b = state.try_get<Builtins>();
  return b ? *b : kEmpty;
}

}  // namespace

std::string quote(std::string_view text) { return Json(text).dump(); }

std::string esm_prelude(std::string_view path) {
  std::string dir = parent_dir(path);
  std::string out;
  out += "import.meta.url=" + quote(file_url(path)) + ";";
  out += "import.meta.filename=" + quote(path) + ";";
  out += "import.meta.dirname=" + quote(dir) + ";";
  // The module's own filename is passed as the base, so relative specifiers resolve from its file.
  out += "import.meta.resolve=(s)=>" + std::string(kInternal) + ".resolveImport(s,import.meta.filename);";
  return out;
}

std::string json_module_source(std::string_view json_text) {
  return "export default JSON.parse(" + quote(json_text) + ");\n";
}

std::string builtin_value_expression(std::string_view name) {
  return std::string(kInternal) + ".require(" + quote(name) + ")";
}

std::string cjs_value_expression(std::string_view path) {
  return std::string(kInternal) + ".requireFile(" + quote(path) + ")";
}

std::string cjs_function_source(std::string_view text) {
  // The line feed before "})" stops a // comment on the file's last line from swallowing the
  // closing.
  return "(function (exports, require, module, __filename, __dirname) {\n\n" + std::string(text) + "\n})";
}

std::string export_names_query(std::string_view value_expression) {
  return std::string(kInternal) + ".exportNames(" + std::string(value_expression) + ")";
}

std::string wrapper_source(std::string_view value_expression, const std::vector<std::string>& names) {
  std::string out = "const __m = " + std::string(value_expression) + ";\nexport default __m;\n";
  std::string list;
  int n = 0;
  for (const std::string& name : names) {
    // n counts only kept names, so locals stay __e0, __e1 and so on, and no export clause is
    // written when every name is skipped; ["x", "default"] gives just __e0 exported as x.
    if (!is_ascii_identifier(name) || name == "default") continue;
    std::string local = "__e" + std::to_string(n++);
    out += "const " + local + " = __m[" + quote(name) + "];\n";
    if (!list.empty()) list += ", ";
    list += local + " as " + name;
  }
  if (n > 0) out += "export { " + list + " };\n";
  return out;
}

std::expected<std::string, OpError> esm_resolve(OpState& state, std::string_view base, std::string_view specifier) {
  std::optional<std::string_view> referrer;
  // Only an absolute path counts as a referrer; "" or a "node:" name resolves with none.
  if (base.starts_with("/")) referrer = base;
  return resolve(specifier, referrer, Mode::Import, builtins_of(state), package_cache(state));
}

std::expected<EsmLoad, OpError> esm_load(OpState& state, std::string_view name) {
  // "node:module" becomes the require expression for "module".
  if (name.starts_with("node:")) return EsmLoad{"", builtin_value_expression(name.substr(5))};
  auto text = read_module(name);
  if (!text) return std::unexpected(OpError::make("Error", text.error().message));
  std::string_view kind = module_kind(name, package_cache(state), *text);
  if (kind == "json") {
    std::string_view body = *text;
    while (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    // Parsed here only so that invalid JSON fails at load as "name: description"; the module still
    // embeds the stripped text.
    if (auto parsed = parse_doc_json(body); !parsed) {
      return std::unexpected(OpError::make("Error", std::string(name) + ": " + parsed.error()));
    }
    return EsmLoad{json_module_source(body), ""};
  }
  if (kind == "cjs") return EsmLoad{"", cjs_value_expression(name)};
  if (kind == "auto") {
    // Both forms are returned with detect set; the engine picks one and reports its choice through
    // note_kind.
    return EsmLoad{esm_prelude(name) + *text, cjs_value_expression(name), true, cjs_function_source(*text)};
  }
  return EsmLoad{esm_prelude(name) + *text, ""};
}

void note_kind(OpState& state, std::string_view path, std::string_view kind) {
  package_cache(state).note_kind(std::string(path), std::string(kind));
}

EsmHooks esm_hooks() {
  return EsmHooks{&esm_resolve, &esm_load, &export_names_query, &wrapper_source, &note_kind};
}

}  // namespace zelk::modules
