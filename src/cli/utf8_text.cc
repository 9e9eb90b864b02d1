#include "cli/utf8_text.h"

#include <cstdint>

namespace zelk::cli {

namespace {

// The length of the well-formed sequence at the start of s, or 0 when it is ill-formed; then `bad` is the
// length of the maximal ill-formed subpart (one replacement character each).
std::size_t sequence_length(std::string_view s, std::size_t* bad = nullptr) {
  if (bad) *bad = 1;
  auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  std::uint8_t c = b(0);
  if (c < 0x80) return 1;
  std::size_t n;
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < n; ++i) {
    std::uint8_t min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
    if (i >= s.size() || b(i) < min || b(i) > max) {
      if (bad) *bad = i;
      return 0;
    }
  }
  return n;
}

}  // namespace

bool utf8_valid(std::string_view text) {
  while (!text.empty()) {
    std::size_t n = sequence_length(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

std::string utf8_lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t bad;
    std::size_t n = sequence_length(text, &bad);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(bad);
    } else {
      out.append(text.substr(0, n));
      text.remove_prefix(n);
    }
  }
  return out;
}

}  // namespace zelk::cli
