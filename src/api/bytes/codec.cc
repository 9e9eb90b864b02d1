#include "api/bytes/codec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <simdutf.h>

#include "core/utf8.h"

namespace zelk::api::bytes {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

constexpr std::array<std::int8_t, 256> make_hex_table() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    t['a' + i] = static_cast<std::int8_t>(10 + i);
    t['A' + i] = static_cast<std::int8_t>(10 + i);
  }
  return t;
}
constexpr auto kHexTable = make_hex_table();

// Text from the engine is well-formed UTF-8 (lone surrogates were replaced on the way in); anything else
// is repaired first, so the transcoders below always see valid input.
std::string_view well_formed(std::string_view text, std::string& repaired) {
  if (utf8_valid(text)) return text;
  repaired = utf8_lossy(text);
  return repaired;
}

// The UTF-16 code units of a well-formed UTF-8 text.
std::u16string utf16_units(std::string_view text) {
  std::u16string units(simdutf::utf16_length_from_utf8(text.data(), text.size()), u'\0');
  units.resize(simdutf::convert_valid_utf8_to_utf16le(text.data(), text.size(), units.data()));
  return units;
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> data, bool url) {
  const auto options = url ? simdutf::base64_url : simdutf::base64_default;
  const char* in = reinterpret_cast<const char*>(data.data());
  std::string out(simdutf::base64_length_from_binary(data.size(), options), '\0');
  out.resize(simdutf::binary_to_base64(in, data.size(), out.data(), options));
  return out;
}

Bytes base64_decode(std::string_view text) {
  // Node's lenient rules are simdutf's "accept garbage" mode over both alphabets: characters outside them
  // are skipped, the first "=" ends the input, and a partial last group gives the bytes it holds.
  Bytes out(simdutf::maximal_binary_length_from_base64(text.data(), text.size()));
  std::size_t written = out.size();
  const auto r = simdutf::base64_to_binary_safe(text.data(), text.size(), reinterpret_cast<char*>(out.data()),
                                                written, simdutf::base64_default_or_url_accept_garbage,
                                                simdutf::loose);
  if (r.error != simdutf::SUCCESS && r.error != simdutf::BASE64_INPUT_REMAINDER &&
      r.error != simdutf::BASE64_EXTRA_BITS) {
    written = 0;
  }
  out.resize(written);
  return out;
}

std::string hex_encode(std::span<const std::uint8_t> data) {
  std::string out;
  out.resize(data.size() * 2);
  char* q = out.data();
  for (std::uint8_t b : data) {
    *q++ = kHexDigits[b >> 4];
    *q++ = kHexDigits[b & 15];
  }
  return out;
}

Bytes hex_decode(std::string_view text) {
  Bytes out(text.size() / 2);
  std::uint8_t* q = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const std::int8_t hi = kHexTable[p[i]];
    const std::int8_t lo = kHexTable[p[i + 1]];
    if ((hi | lo) < 0) break;
    *q++ = static_cast<std::uint8_t>((hi << 4) | lo);
  }
  out.resize(static_cast<std::size_t>(q - out.data()));
  return out;
}

Bytes latin1_encode(std::string_view text) {
  std::string repaired;
  text = well_formed(text, repaired);
  Bytes out(simdutf::latin1_length_from_utf8(text.data(), text.size()));
  const auto r = simdutf::convert_utf8_to_latin1_with_errors(text.data(), text.size(), reinterpret_cast<char*>(out.data()));
  if (r.error == simdutf::SUCCESS) {
    out.resize(r.count);
    return out;
  }
  // Characters above U+00FF keep the low byte of each UTF-16 code unit, as Node writes them.
  const std::u16string units = utf16_units(text);
  out.resize(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) out[i] = static_cast<std::uint8_t>(units[i]);
  return out;
}

std::string latin1_decode(std::span<const std::uint8_t> data, bool ascii) {
  const char* in = reinterpret_cast<const char*>(data.data());
  std::string masked;
  if (ascii && !simdutf::validate_ascii(in, data.size())) {
    masked.resize(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) masked[i] = static_cast<char>(data[i] & 0x7F);
    return masked;
  }
  std::string out(simdutf::utf8_length_from_latin1(in, data.size()), '\0');
  out.resize(simdutf::convert_latin1_to_utf8(in, data.size(), out.data()));
  return out;
}

Bytes utf16le_encode(std::string_view text) {
  std::string repaired;
  text = well_formed(text, repaired);
  Bytes out(simdutf::utf16_length_from_utf8(text.data(), text.size()) * 2);
  const std::size_t units =
      simdutf::convert_valid_utf8_to_utf16le(text.data(), text.size(), reinterpret_cast<char16_t*>(out.data()));
  out.resize(units * 2);
  return out;
}

std::string utf16le_decode(std::span<const std::uint8_t> data) {
  // Each pair of bytes is one code unit; an odd last byte is ignored. The bytes are copied into aligned
  // code units first (a Buffer slice may start at an odd address).
  std::u16string units(data.size() / 2, u'\0');
  std::memcpy(units.data(), data.data(), units.size() * 2);
  std::string out;
  std::size_t at = 0;
  while (at < units.size()) {
    const char16_t* in = units.data() + at;
    const std::size_t n = units.size() - at;
    const std::size_t base = out.size();
    out.resize(base + simdutf::utf8_length_from_utf16le(in, n));
    const auto r = simdutf::convert_utf16le_to_utf8_with_errors(in, n, out.data() + base);
    if (r.error == simdutf::SUCCESS) {
      out.resize(base + r.count);
      break;
    }
    // A lone surrogate at r.count: the text before it, then the unit's own three-byte form, which the
    // engine reads back as that code unit.
    out.resize(base + simdutf::convert_valid_utf16le_to_utf8(in, r.count, out.data() + base));
    append_utf8(out, in[r.count]);
    at += r.count + 1;
  }
  return out;
}

int compare(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t n = std::min(a.size(), b.size());
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::int64_t index_of(std::span<const std::uint8_t> haystack, std::span<const std::uint8_t> needle, bool forward) {
  if (needle.size() > haystack.size()) return -1;
  if (needle.empty()) return forward ? 0 : static_cast<std::int64_t>(haystack.size());
  if (forward) {
    const void* hit = memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
    return hit ? static_cast<const std::uint8_t*>(hit) - haystack.data() : -1;
  }
  auto it = std::find_end(haystack.begin(), haystack.end(), needle.begin(), needle.end());
  return it == haystack.end() ? -1 : it - haystack.begin();
}

Bytes swap_groups(std::span<const std::uint8_t> data, std::size_t size) {
  Bytes out(data.begin(), data.end());
  if (size < 2) return out;
  for (std::size_t i = 0; i + size <= out.size(); i += size) std::reverse(out.begin() + i, out.begin() + i + size);
  return out;
}

bool is_ascii(std::span<const std::uint8_t> data) {
  return simdutf::validate_ascii(reinterpret_cast<const char*>(data.data()), data.size());
}

}  // namespace zelk::api::bytes
