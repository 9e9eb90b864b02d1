/*
 * Table-driven checks of the pure byte codecs and scans, each case calling the codec function
 * directly with no engine. bytes_of copies a std::string into Bytes, so any case that holds a NUL
 * byte builds its string with an explicit length.
 */
#include "api/bytes/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk::api::bytes {
namespace {

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The URL alphabet also drops the padding: "h" gives "aA" rather than "aA==", and the bytes 0xFB
// 0xFF give "-_8" where the standard alphabet gives "+/8=".
TEST(BytesCodec, Base64Encode) {
  struct Case {
    std::string in;
    bool url;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"", false, ""},
      {"h", false, "aA=="},
      {"hi", false, "aGk="},
      {"hey", false, "aGV5"},
      {"hello world", false, "aGVsbG8gd29ybGQ="},
      {"\xFB\xFF", false, "+/8="},
      {"\xFB\xFF", true, "-_8"},
      {"h", true, "aA"},
      {"hey", true, "aGV5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(bytes_of(c.in), c.url), c.out) << c.in << " url=" << c.url;
  }
}

TEST(BytesCodec, Base64DecodeIsLenient) {
  struct Case {
    std::string in;
    std::string out;
  };
  // "a" yields nothing because one character carries only six bits. "aGk=aGk=" decodes only its
  // first group because decoding ends at the first "=".
  const std::vector<Case> cases = {
      {"aGk", "hi"},
      {"aGk=", "hi"},
      {"a G k", "hi"},
      {"aG\nk=\n", "hi"},
      {"-_8", "\xFB\xFF"},       // URL-safe alphabet
      {"+/8=", "\xFB\xFF"},      // standard alphabet
      {"aGk=aGk=", "hi"},        // stops at the first "="
      {"a", ""},                 // six bits make no byte
      {"aGVsbG8\xC3\xA9gd29ybGQ", "hello world"},  // non-ASCII characters are skipped
      {"!!!!", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64_decode(c.in), bytes_of(c.out)) << c.in;
  }
}

TEST(BytesCodec, Hex) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Traced through hex_decode: "abz" gives 0xAB and the odd "z" is dropped. "6g" fails at its
  // first pair, so nothing is written. "00ff1" keeps both full pairs. "zz00" stops before the
  // valid "00".
  const std::vector<Case> decode = {
      {"68656c6c6f", "hello"}, {"abz", "\xAB"}, {"6g", ""},   {"ABcd", "\xAB\xCD"},
      {"0", ""},               {"00ff1", std::string("\x00\xFF", 2)}, {"zz00", ""},
      {"ab\xC3\xA9", "\xAB"},  // a non-ASCII character ends the digits
  };
  for (const auto& c : decode) EXPECT_EQ(hex_decode(c.in), bytes_of(c.out)) << c.in;
  EXPECT_EQ(hex_encode(bytes_of(std::string("\x00\x0F\xF0\xFF", 4))), "000ff0ff");
  EXPECT_EQ(hex_encode({}), "");
}

TEST(BytesCodec, Latin1AndAscii) {
  // "é" (U+00E9), "€" (U+20AC), "😀", and bytes that are not UTF-8 (read as U+FFFD).
  EXPECT_EQ(latin1_encode("a\xC3\xA9"), (Bytes{'a', 0xE9}));
  // Worked through latin1_encode: é keeps 0xE9 and € (U+20AC) keeps its low byte 0xAC. The emoji's
  // surrogate pair D83D DE00 contributes 0x3D and 0x00, and the stray 0xFF becomes U+FFFD, hence
  // 0xFD.
  EXPECT_EQ(latin1_encode("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF"), (Bytes{'a', 0xE9, 0xAC, 0x3D, 0x00, 0xFD}));
  EXPECT_EQ(latin1_decode(Bytes{'a', 0xE9, 0x00, 0xFF}, false), std::string("a\xC3\xA9\x00\xC3\xBF", 6));
  // With ascii set, each byte is masked with 0x7F: 0xE9 becomes 0x69 ("i") and 0xFF becomes 0x7F.
  EXPECT_EQ(latin1_decode(Bytes{'a', 0xE9, 0xFF}, true), "a\x69\x7F");
}

TEST(BytesCodec, Utf16le) {
  // The same code units as the latin1 case, with both bytes of each, low byte first, so U+FFFD
  // ends the output as FD FF.
  EXPECT_EQ(utf16le_encode("a\xE2\x82\xAC\xF0\x9F\x98\x80\xFF"),
            (Bytes{'a', 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 0xFD, 0xFF}));
  struct Case {
    Bytes in;
    std::string out;
  };
  // The last case mixes a lone low surrogate, a lone high surrogate, ASCII and a valid pair, so
  // the loop in utf16le_decode must resume after each lone unit.
  const std::vector<Case> decode = {
      {{'h', 0, 'i', 0}, "hi"},
      {{'h', 0, 'i'}, "h"},                                   // odd last byte ignored
      {{0xAC, 0x20}, "\xE2\x82\xAC"},                         // U+20AC
      {{0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},         // a surrogate pair
      {{0x00, 0xD8, 'a', 0}, "\xED\xA0\x80" "a"},             // lone high surrogate kept
      {{0x00, 0xDC}, "\xED\xB0\x80"},                         // lone low surrogate kept
      {{0x00, 0xDC, 0x00, 0xD8, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE}, "\xED\xB0\x80\xED\xA0\x80" "a\xF0\x9F\x98\x80"},
  };
  for (const auto& c : decode) EXPECT_EQ(utf16le_decode(c.in), c.out);
}

TEST(BytesScan, CompareAndIndexOf) {
  struct CompareCase {
    std::string a, b;
    int result;
  };
  // "b" sorts after "abc" because the first differing byte decides before length does. The 0xFF
  // against 0x01 case shows that bytes compare unsigned.
  const std::vector<CompareCase> compares = {
      {"abc", "abc", 0}, {"abc", "abd", -1}, {"b", "abc", 1}, {"ab", "abc", -1}, {"", "", 0}, {"\xFF", "\x01", 1},
  };
  for (const auto& c : compares) EXPECT_EQ(compare(bytes_of(c.a), bytes_of(c.b)), c.result) << c.a << " " << c.b;

  struct IndexCase {
    std::string haystack, needle;
    bool forward;
    std::int64_t result;
  };
  // A backward search returns the last start, so the overlapping "aa" in "aaaa" is found at 2. An
  // empty needle searched backward is found at the haystack's length, 6.
  const std::vector<IndexCase> searches = {
      {"abcabc", "bc", true, 1},  {"abcabc", "bc", false, 4}, {"abcabc", "x", true, -1},
      {"abcabc", "", true, 0},    {"abcabc", "", false, 6},   {"ab", "abc", true, -1},
      {"aaaa", "aa", false, 2},   {"abcabc", "abcabc", false, 0},
  };
  for (const auto& c : searches) {
    EXPECT_EQ(index_of(bytes_of(c.haystack), bytes_of(c.needle), c.forward), c.result)
        << c.haystack << " " << c.needle << " " << c.forward;
  }
}

TEST(BytesScan, SwapAndAscii) {
  EXPECT_EQ(swap_groups(bytes_of("0123456789abcdef"), 2), bytes_of("1032547698badcfe"));
  EXPECT_EQ(swap_groups(bytes_of("01234567"), 4), bytes_of("32107654"));
  EXPECT_EQ(swap_groups(bytes_of("01234567"), 8), bytes_of("76543210"));
  // "012" with groups of 2 swaps "01" and leaves the partial group "2" as it is.
  EXPECT_EQ(swap_groups(bytes_of("012"), 2), bytes_of("102"));
  EXPECT_TRUE(is_ascii(bytes_of("plain \x7F")));
  EXPECT_FALSE(is_ascii(bytes_of("caf\xC3\xA9")));
  EXPECT_TRUE(is_ascii({}));
}

}  // namespace
}  // namespace zelk::api::bytes
