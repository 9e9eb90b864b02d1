/*
 * Rewrites each lone-surrogate group in place as the three bytes of U+FFFD, so the span's length
 * never changes.
 */
#include "core/wtf8.h"

namespace zelk {

void replace_lone_surrogates(std::span<std::uint8_t> text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] == 0xED && text[i + 1] >= 0xA0 && text[i + 1] <= 0xBF && (text[i + 2] & 0xC0) == 0x80) {
      text[i] = 0xEF;
      text[i + 1] = 0xBF;
      text[i + 2] = 0xBD;
      i += 2;
    }
  }
}

}  // namespace zelk
