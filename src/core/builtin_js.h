// The JavaScript sources compiled into the executable, by name: "zelk:engine", "zelk:cjs",
// "zelk:bootstrap" and every built-in module ("fs", "fs/promises", "_process", ...).
//
// Development switch: when the environment variable ZELK_JS_DIR names a js/ folder, sources are read from
// there at start-up instead, so editing JavaScript needs no rebuild.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk::builtin_js {

// The source of one built-in, or nullopt. The text lives as long as the process.
std::optional<std::string_view> get(std::string_view name);
// Every (name, source) pair, in ascending name order.
std::vector<std::pair<std::string_view, std::string_view>> all();

}  // namespace zelk::builtin_js
