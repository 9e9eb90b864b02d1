// Strings from the engine may hold lone UTF-16 surrogates, which its UTF-8 conversion writes as
// three-byte groups (ED A0..BF xx) that are not valid UTF-8. Everything that crosses into native code is
// proper UTF-8: each such group becomes U+FFFD, as Node writes such strings.
#pragma once

#include <cstdint>
#include <span>

namespace zelk {

void replace_lone_surrogates(std::span<std::uint8_t> text);

}  // namespace zelk
