#include "core/utf8.h"

#include <simdutf.h>

namespace zelk {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The decoder of the Encoding Standard, for input that is known to be ill-formed: how many continuation
// bytes the current sequence still needs, and the range the next one must fall in (narrower after E0, ED,
// F0 and F4, which rules out overlong forms, surrogates and values above U+10FFFF at the earliest byte).
std::string decode_replacing(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() + 16);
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
        out += kReplacement;
      }
      continue;
    }
    if (b < lower || b > upper) {
      // The sequence so far is one maximal ill-formed subpart; this byte starts afresh (not consumed).
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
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
  if (needed != 0) out += kReplacement;
  return out;
}

}  // namespace

bool utf8_valid(std::string_view text) { return simdutf::validate_utf8(text.data(), text.size()); }

bool utf8_valid(std::span<const std::uint8_t> bytes) {
  return simdutf::validate_utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::optional<std::string> utf8_decode(std::span<const std::uint8_t> bytes, bool fatal) {
  if (utf8_valid(bytes)) return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (fatal) return std::nullopt;
  return decode_replacing(bytes);
}

std::string utf8_lossy(std::string_view text) {
  if (utf8_valid(text)) return std::string(text);
  return decode_replacing(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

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
