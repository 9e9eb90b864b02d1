#include "api/sys/utf8.h"

namespace zelk::api::sys {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

std::optional<std::string> utf8_decode(std::span<const std::uint8_t> bytes, bool fatal) {
  std::string out;
  out.reserve(bytes.size());
  // The decoder of the Encoding Standard: how many continuation bytes the current sequence still needs,
  // and the range the next one must fall in (narrower after E0, ED, F0 and F4, which rules out overlong
  // forms, surrogates and values above U+10FFFF at the earliest possible byte).
  int needed = 0;
  int seen = 0;
  std::uint8_t lower = 0x80;
  std::uint8_t upper = 0xBF;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t b = bytes[i];
    if (needed == 0) {
      start = i;
      ++i;
      if (b <= 0x7F) {
        out.push_back(static_cast<char>(b));
      } else if (b >= 0xC2 && b <= 0xDF) {
        needed = 1;
      } else if (b >= 0xE0 && b <= 0xEF) {
        if (b == 0xE0) lower = 0xA0;
        if (b == 0xED) upper = 0x9F;
        needed = 2;
      } else if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0) lower = 0x90;
        if (b == 0xF4) upper = 0x8F;
        needed = 3;
      } else {
        if (fatal) return std::nullopt;
        out += kReplacement;
      }
      continue;
    }
    if (b < lower || b > upper) {
      // The sequence so far is one maximal ill-formed subpart; this byte starts afresh (not consumed).
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      if (fatal) return std::nullopt;
      out += kReplacement;
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    ++seen;
    ++i;
    if (seen == needed) {
      out.append(reinterpret_cast<const char*>(bytes.data() + start), i - start);
      needed = seen = 0;
    }
  }
  if (needed != 0) {
    if (fatal) return std::nullopt;
    out += kReplacement;
  }
  return out;
}

std::string utf8_lossy(std::string_view text) {
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return *utf8_decode(bytes, false);
}

bool utf8_valid(std::string_view text) {
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return utf8_decode(bytes, true).has_value();
}

}  // namespace zelk::api::sys
