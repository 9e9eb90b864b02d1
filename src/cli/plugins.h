// The plug-in directory: which entries are plug-ins, in which order they load, and their canonical paths.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::cli {

// The plug-ins of `dir` in ascending path order (component by component): every file ending in ".mjs",
// ".cjs" or ".js" (exactly), and every directory by the first of its index.mjs, index.js, index.cjs that
// exists. Other entries, and entries that cannot be read, are skipped. A directory that cannot be listed
// gives the error text "<dir as given>: <system description>".
std::expected<std::vector<std::string>, std::string> plugin_paths(std::string_view dir);

// The path made absolute and canonical (links resolved); the error text is "<absolute path>: <system
// description>".
std::expected<std::string, std::string> canonical_plugin_path(std::string_view path);

}  // namespace zelk::cli
