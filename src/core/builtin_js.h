// The JavaScript sources compiled into the executable, by name: "zelk:engine", "zelk:cjs",
// "zelk:bootstrap" and every built-in module ("fs", "fs/promises", "_process", ...).
//
// Development switch: when the environment variable ZELK_JS_DIR names a js/ folder, sources are read from
// there at start-up instead, so editing JavaScript needs no rebuild.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk::builtin_js {

// The source of one built-in, or nullopt. The text lives as long as the process.
std::optional<std::string_view> get(std::string_view name);
// Every (name, source) pair, in ascending name order.
std::vector<std::pair<std::string_view, std::string_view>> all();

// The hash that keys precompiled bytecode (64-bit FNV-1a of the wrapped text).
std::uint64_t text_hash(std::string_view text);

// Precompiled bytecode for a built-in whose wrapped text is exactly `text` and whose script name is
// `filename`; nullopt for any other text (an edited or replaced source compiles from text as usual).
// Disabled by ZELK_JS_DIR and by ZELK_NO_BYTECODE=1.
std::optional<std::span<const unsigned char>> bytecode_for(std::string_view filename, std::string_view text);

}  // namespace zelk::builtin_js
