// Byte codecs behind Buffer's non-UTF-8 encodings (base64 in both alphabets, hex, latin1, ascii and
// utf16le) and the byte scans behind its compare, search, swap and isAscii. Pure functions over bytes and
// strings, so they are tested without an engine.
//
// Strings arrive from JavaScript as UTF-8; the engine has already turned lone surrogates into U+FFFD, so
// Buffer encodes strings that hold them in JavaScript (bytes that are not UTF-8 read as U+FFFD here).
// utf16le_decode writes lone surrogates in their own three-byte form (ED A0 80 for U+D800), which the
// engine turns back into the original code units. The conversions run on simdutf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "zelk/op.h"

namespace zelk::api::bytes {

// Standard alphabet with "=" padding, or the URL-safe alphabet ("-", "_") without padding.
std::string base64_encode(std::span<const std::uint8_t> data, bool url);
// Node's lenient decoder: both alphabets, characters outside them skipped, stops at the first "=",
// leftover bits dropped.
Bytes base64_decode(std::string_view text);
// Two lower-case digits per byte.
std::string hex_encode(std::span<const std::uint8_t> data);
// One byte per pair of hexadecimal digits, stopping at the first pair that is not one; an odd last
// character is ignored.
Bytes hex_decode(std::string_view text);
// The low 8 bits of each UTF-16 code unit of the string.
Bytes latin1_encode(std::string_view text);
// Each byte as one code unit (masked with 0x7F first when ascii is set), as UTF-8.
std::string latin1_decode(std::span<const std::uint8_t> data, bool ascii);
// Two bytes per UTF-16 code unit, low byte first.
Bytes utf16le_encode(std::string_view text);
// Each pair of bytes as one code unit, low byte first; an odd last byte is ignored.
std::string utf16le_decode(std::span<const std::uint8_t> data);

// Byte order of a and b as memcmp gives it, then the shorter first: -1, 0 or 1.
int compare(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
// The first (or, backwards, the last) position where needle occurs in haystack, or -1. An empty needle
// is found at 0 (or, backwards, at the end).
std::int64_t index_of(std::span<const std::uint8_t> haystack, std::span<const std::uint8_t> needle, bool forward);
// A copy of data with the bytes of every group of `size` (2, 4 or 8) reversed; a partial last group is
// left as it is.
Bytes swap_groups(std::span<const std::uint8_t> data, std::size_t size);
// Whether every byte is below 0x80.
bool is_ascii(std::span<const std::uint8_t> data);

}  // namespace zelk::api::bytes
