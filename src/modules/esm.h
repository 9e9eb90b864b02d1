// The module system's side of the ES module loader: what a module name means and the ES module source
// text the engine compiles for it.
//
// Module names are the text forms of resolution results: a file's canonical path, or "node:" plus a
// built-in name. ES module files get an import.meta prelude; CommonJS files and built-ins become a small
// wrapper module over the CommonJS loader (default export plus named exports); JSON files become a module
// whose default export is the parsed value.
//
// The engine reaches these functions through the EsmHooks entry that the modules extension stores in
// OpState, so the engine library needs no link-time dependency on this one.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "zelk/op.h"

namespace zelk::modules {

// How to produce the source of one module.
struct EsmLoad {
  // The complete module source, when value_expression is empty.
  std::string source;
  // For CommonJS files and built-ins: a JavaScript expression for the module's exports. The engine runs
  // export_names_query(value_expression) as the script "zelk:loader" and passes the names it returns to
  // wrapper_source.
  std::string value_expression;
  // For a file whose kind only its syntax decides: both forms are filled, and cjs_source holds the file
  // as the CommonJS loader compiles it. The engine takes the CommonJS form when cjs_source compiles, the
  // ES module form (source) when that fails and source compiles, and notes the decision with note_kind.
  bool detect = false;
  std::string cjs_source;
};

struct EsmHooks {
  // Import-mode resolution of specifier from the module named base ("" or a non-path name: no referrer).
  std::expected<std::string, OpError> (*resolve)(OpState& state, std::string_view base,
                                                 std::string_view specifier);
  // The load plan of a module name. Failures are plain errors (an unreadable file's I/O message, or
  // "path: description" for invalid JSON).
  std::expected<EsmLoad, OpError> (*load)(OpState& state, std::string_view name);
  std::string (*export_names_query)(std::string_view value_expression);
  std::string (*wrapper_source)(std::string_view value_expression, const std::vector<std::string>& names);
  // Records the kind ("esm" or "cjs") that the parser decided for a file.
  void (*note_kind)(OpState& state, std::string_view path, std::string_view kind);
};

std::expected<std::string, OpError> esm_resolve(OpState& state, std::string_view base, std::string_view specifier);
std::expected<EsmLoad, OpError> esm_load(OpState& state, std::string_view name);

// Source builders (pure).
// JSON string literal of text.
std::string quote(std::string_view text);
// "import.meta.url=...;import.meta.filename=...;import.meta.dirname=...;import.meta.resolve=..." with no
// line feed, so the module's line numbers match its file.
std::string esm_prelude(std::string_view path);
std::string json_module_source(std::string_view json_text);
std::string builtin_value_expression(std::string_view name);
std::string cjs_value_expression(std::string_view path);
// The file's text inside the function head and tail that the CommonJS loader compiles it with.
std::string cjs_function_source(std::string_view text);
std::string export_names_query(std::string_view value_expression);
// Default export is the value itself; each name that is an ASCII identifier other than "default" becomes
// a named export holding a snapshot of that property.
std::string wrapper_source(std::string_view value_expression, const std::vector<std::string>& names);

EsmHooks esm_hooks();

}  // namespace zelk::modules
