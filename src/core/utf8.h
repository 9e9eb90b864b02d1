// UTF-8 in one place: validation, decoding with the Encoding Standard's replacement rules, encoding of a
// code point, and the repair of the engine's lone-surrogate groups. Validation runs on simdutf's SIMD
// kernels, so well-formed text (the common case) is checked at memory speed and copied once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelk {

bool utf8_valid(std::string_view text);
bool utf8_valid(std::span<const std::uint8_t> bytes);

// Decodes bytes as UTF-8 and returns well-formed UTF-8 text. Each maximal ill-formed subpart becomes one
// U+FFFD; with fatal set, any ill-formed input gives nullopt instead. A byte-order mark is kept.
std::optional<std::string> utf8_decode(std::span<const std::uint8_t> bytes, bool fatal);
// The same rules applied to text that should already be UTF-8 (paths, environment values, standard input).
std::string utf8_lossy(std::string_view text);

// Appends the UTF-8 form of a code point (a surrogate value gets its own three-byte form).
void append_utf8(std::string& out, std::uint32_t cp);

// Strings from the engine may hold lone UTF-16 surrogates, which its UTF-8 conversion writes as
// three-byte groups (ED A0..BF xx) that are not valid UTF-8. Everything that crosses into native code is
// proper UTF-8: each such group becomes U+FFFD, as Node writes such strings.
void replace_lone_surrogates(std::span<std::uint8_t> text);

}  // namespace zelk
