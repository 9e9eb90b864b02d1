#include "core/utf8.h"

#include <gtest/gtest.h>


#include <vector>

namespace zelk {
namespace {

struct DecodeCase {
  std::vector<std::uint8_t> input;
  std::string replaced;  // the result with U+FFFD substitution
  bool well_formed;      // whether fatal mode accepts it
};

#define R "\xEF\xBF\xBD"

TEST(Utf8Decode, ReplacesEachMaximalIllFormedSubpartOnce) {
  const DecodeCase cases[] = {
      {{}, "", true},
      {{0x61, 0x62, 0x63}, "abc", true},
      {{0xE2, 0x82, 0xAC}, "\xE2\x82\xAC", true},
      {{0xF0, 0x9F, 0x98, 0x80}, "\xF0\x9F\x98\x80", true},
      {{0xEF, 0xBB, 0xBF, 0x41}, "\xEF\xBB\xBF" "A", true},  // a byte-order mark stays
      {{0x00, 0x61}, std::string("\0a", 2), true},
      {{0xE2, 0x82}, R, false},                             // truncated three-byte sequence
      {{0xC2}, R, false},
      {{0x80}, R, false},                                   // lone continuation byte
      {{0xF5}, R, false},                                   // never a lead byte
      {{0xC0, 0x80}, R R, false},                           // overlong lead
      {{0xE0, 0x80, 0x80}, R R R, false},                   // overlong after E0
      {{0xED, 0xA0, 0x80}, R R R, false},                   // surrogate
      {{0xF4, 0x90, 0x80, 0x80}, R R R R, false},           // above U+10FFFF
      {{0xF0, 0x9F, 0x98}, R, false},
      {{0xF0, 0x9F, 0x98, 0x41}, R "A", false},             // the breaking byte starts afresh
      {{0xE2, 0x41, 0x82}, R "A" R, false},
      {{0x61, 0xF1, 0x80, 0x80, 0xE1, 0x80, 0xC2, 0x62, 0x80, 0x63, 0x80, 0xBF, 0x64},
       "a" R R R "b" R "c" R R "d", false},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    auto replaced = utf8_decode(c.input, false);
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(*replaced, c.replaced);
    auto strict = utf8_decode(c.input, true);
    EXPECT_EQ(strict.has_value(), c.well_formed);
    if (c.well_formed) {
      EXPECT_EQ(*strict, c.replaced);
    }
  }
}

TEST(Utf8Surrogates, LoneSurrogateGroupsBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a\xED\xA0\x80" "b", "a" R "b"},                 // lone high surrogate
      {"\xED\xBF\xBF", R},                              // lone low surrogate
      {"\xED\xA0\x80\xED\xB0\x80", R R},             // two of them in a row
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},              // U+D7FF is an ordinary character
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},    // a real pair stays as it is
      {"\xED\xA0", "\xED\xA0"},                        // too short to be a group
      {"", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(c.in.begin(), c.in.end());
    replace_lone_surrogates(bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.out) << testing::PrintToString(c.in);
  }
}

#undef R

}  // namespace
}  // namespace zelk
