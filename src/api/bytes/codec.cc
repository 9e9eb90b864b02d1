#include "api/bytes/codec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zelk::api::bytes {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr char kHexDigits[] = "0123456789abcdef";

constexpr std::int8_t kSkip = -1;
constexpr std::int8_t kStop = -2;

// Both alphabets decode through one table, so a decoder never needs to know which one it was given.
constexpr std::array<std::int8_t, 256> make_base64_table() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = kSkip;
  for (int i = 0; i < 64; ++i) {
    t[static_cast<unsigned char>(kBase64[i])] = static_cast<std::int8_t>(i);
    t[static_cast<unsigned char>(kBase64Url[i])] = static_cast<std::int8_t>(i);
  }
  t['='] = kStop;
  return t;
}
constexpr auto kBase64Table = make_base64_table();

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

// Calls emit(unit) for every UTF-16 code unit of a string given in the engine's UTF-8 form. A three-byte
// sequence yields its 16-bit value whether or not it is a surrogate; a four-byte sequence yields a pair.
// Malformed input cannot come from the engine; it reads as U+FFFD so the walk always ends.
template <class Emit>
void for_each_code_unit(std::string_view text, Emit&& emit) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    unsigned c = *p;
    if (c < 0x80) {
      emit(static_cast<std::uint16_t>(c));
      ++p;
      continue;
    }
    std::size_t need = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (need == 0 || static_cast<std::size_t>(end - p) <= need) {
      emit(std::uint16_t{0xFFFD});
      ++p;
      continue;
    }
    std::uint32_t cp = c & (0x3F >> need);
    for (std::size_t i = 1; i <= need; ++i) cp = (cp << 6) | (p[i] & 0x3F);
    p += need + 1;
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      emit(static_cast<std::uint16_t>(0xD800 | (cp >> 10)));
      emit(static_cast<std::uint16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
      emit(static_cast<std::uint16_t>(cp));
    }
  }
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

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> data, bool url) {
  const char* alphabet = url ? kBase64Url : kBase64;
  const std::size_t n = data.size();
  const std::size_t full = n / 3 * 3;
  std::string out;
  out.resize(url ? (n * 4 + 2) / 3 : (n + 2) / 3 * 4);
  char* q = out.data();
  const std::uint8_t* p = data.data();
  for (std::size_t i = 0; i < full; i += 3) {
    std::uint32_t v = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
    q[0] = alphabet[v >> 18];
    q[1] = alphabet[(v >> 12) & 63];
    q[2] = alphabet[(v >> 6) & 63];
    q[3] = alphabet[v & 63];
    q += 4;
  }
  const std::size_t rest = n - full;
  if (rest > 0) {
    std::uint32_t v = std::uint32_t{p[full]} << 16;
    if (rest == 2) v |= std::uint32_t{p[full + 1]} << 8;
    *q++ = alphabet[v >> 18];
    *q++ = alphabet[(v >> 12) & 63];
    if (rest == 2) *q++ = alphabet[(v >> 6) & 63];
    if (!url) {
      if (rest == 1) *q++ = '=';
      *q++ = '=';
    }
  }
  return out;
}

Bytes base64_decode(std::string_view text) {
  Bytes out(text.size() / 4 * 3 + 3);
  std::uint8_t* q = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  // Whole groups of four alphabet characters, the common case, decode without per-character checks.
  while (end - p >= 4) {
    const std::int8_t a = kBase64Table[p[0]], b = kBase64Table[p[1]], c = kBase64Table[p[2]], d = kBase64Table[p[3]];
    if ((a | b | c | d) < 0) break;
    const std::uint32_t v = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | std::uint32_t(d);
    q[0] = static_cast<std::uint8_t>(v >> 16);
    q[1] = static_cast<std::uint8_t>(v >> 8);
    q[2] = static_cast<std::uint8_t>(v);
    q += 3;
    p += 4;
  }
  // The rest one character at a time: skip characters outside both alphabets, stop at "=".
  std::uint32_t acc = 0;
  int bits = 0;
  for (; p < end; ++p) {
    const std::int8_t v = kBase64Table[*p];
    if (v == kStop) break;
    if (v == kSkip) continue;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      *q++ = static_cast<std::uint8_t>(acc >> bits);
      acc &= (1u << bits) - 1;
    }
  }
  out.resize(static_cast<std::size_t>(q - out.data()));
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
  Bytes out;
  out.reserve(text.size());
  for_each_code_unit(text, [&](std::uint16_t u) { out.push_back(static_cast<std::uint8_t>(u & 0xFF)); });
  return out;
}

std::string latin1_decode(std::span<const std::uint8_t> data, bool ascii) {
  std::string out;
  if (ascii) {
    out.resize(data.size());
    char* q = out.data();
    for (std::uint8_t b : data) *q++ = static_cast<char>(b & 0x7F);
    return out;
  }
  std::size_t high = 0;
  for (std::uint8_t b : data) high += b >> 7;
  out.resize(data.size() + high);
  char* q = out.data();
  for (std::uint8_t b : data) {
    if (b < 0x80) {
      *q++ = static_cast<char>(b);
    } else {
      *q++ = static_cast<char>(0xC0 | (b >> 6));
      *q++ = static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

Bytes utf16le_encode(std::string_view text) {
  Bytes out;
  out.reserve(text.size() * 2);
  for_each_code_unit(text, [&](std::uint16_t u) {
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  });
  return out;
}

std::string utf16le_decode(std::span<const std::uint8_t> data) {
  std::string out;
  out.reserve(data.size() * 3 / 2);
  const std::size_t n = data.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t u = data[2 * i] | (std::uint32_t{data[2 * i + 1]} << 8);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      const std::uint32_t lo = data[2 * i + 2] | (std::uint32_t{data[2 * i + 3]} << 8);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    // A lone surrogate keeps its own three-byte form, which the engine reads back as that code unit.
    append_utf8(out, u);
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
  std::uint8_t any = 0;
  for (std::uint8_t b : data) any |= b;
  return any < 0x80;
}

}  // namespace zelk::api::bytes
