/*
 * Finds the plug-in entries of a directory and makes plug-in paths canonical, turning file-system
 * failures into "<path>: <description>" texts instead of exceptions.
 */
#include "cli/plugins.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/options.h"
#include "platform/process.h"

namespace zelk::cli {

namespace fs = std::filesystem;

std::expected<std::vector<std::string>, std::string> plugin_paths(std::string_view dir) {
  std::error_code ec;
  fs::directory_iterator it(fs::path(dir), ec);
  if (ec) return std::unexpected(std::string(dir) + ": " + platform::error_description(ec.value()));
  std::vector<fs::path> kept;
  // An error while advancing ends the listing early; the entries gathered so far are still
  // returned.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    std::error_code type_ec;
    // When the directory test fails it returns false, and type_ec then keeps the entry out of the
    // file branch too.
    if (it->is_directory(type_ec)) {
      for (const char* index : {"index.mjs", "index.js", "index.cjs"}) {
        std::error_code exists_ec;
        if (fs::exists(p / index, exists_ec)) {
          kept.push_back(p / index);
          break;
        }
      }
    } else if (!type_ec && it->is_regular_file(type_ec)) {
      auto ext = p.extension();
      if (ext == ".mjs" || ext == ".cjs" || ext == ".js") kept.push_back(p);
    }
  }
  // fs::path compares component by component, so the load order does not depend on the order the
  // listing returned.
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> out;
  out.reserve(kept.size());
  for (auto& p : kept) out.push_back(p.string());
  return out;
}

std::expected<std::string, std::string> canonical_plugin_path(std::string_view path) {
  // The absolute form is computed first so a canonicalisation error names the absolute path.
  std::string absolute = absolute_path(path);
  std::error_code ec;
  fs::path canonical = fs::canonical(absolute, ec);
  if (ec) return std::unexpected(absolute + ": " + platform::error_description(ec.value()));
  return canonical.string();
}

}  // namespace zelk::cli
