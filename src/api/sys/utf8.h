// UTF-8 decoding with the WHATWG Encoding Standard's error handling.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zelk::api::sys {

// Decodes bytes as UTF-8 and returns well-formed UTF-8 text. Each maximal ill-formed subpart becomes one
// U+FFFD; with fatal set, any ill-formed input gives nullopt instead. A byte-order mark is kept.
std::optional<std::string> utf8_decode(std::span<const std::uint8_t> bytes, bool fatal);


// The same rules applied to text that should already be UTF-8 (paths, environment values).
std::string utf8_lossy(std::string_view text);
bool utf8_valid(std::string_view text);

}  // namespace zelk::api::sys
