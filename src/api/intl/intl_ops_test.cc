// The intl ops at the native boundary: UTF-16 offsets, results longer than the first buffer, bad settings
// reported as errors, and the formatter cache starting over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api_extension.h"

namespace zelk::api::intl {
namespace {

struct IntlOps {
  Extension ext{"intl"};
  OpState state;
  IntlOps() { register_ops(ext); }
  OpResult call(std::string_view name, std::vector<OpValue> args) {
    for (auto& op : ext.ops) {
      if (op.name == name) return op.sync(state, args);
    }
    ADD_FAILURE() << "no op " << name;
    return std::unexpected(OpError::make("Error", "no op"));
  }
};

std::vector<double> numbers(const OpValue& v) {
  std::vector<double> out;
  for (const Json& j : v.json().as_array()) out.push_back(j.as_double());
  return out;
}

TEST(IntlOps, SegmentBoundariesAreUtf16Offsets) {
  IntlOps ops;
  // "a", a thumbs-up with a skin tone (two surrogate pairs, one grapheme), "é" as e + combining accent.
  auto r = ops.call("op_intl_segment", {OpValue("grapheme"), OpValue("en"), OpValue("a\U0001F44D\U0001F3FDe\u0301")});
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(numbers(*r), (std::vector<double>{0, 0, 1, 0, 5, 0, 7, 0}));
  // Words carry their rule status: letters are word-like (100 and above), spaces are not.
  auto w = ops.call("op_intl_segment", {OpValue("word"), OpValue("en"), OpValue("hi there")});
  ASSERT_TRUE(w);
  auto b = numbers(*w);
  ASSERT_EQ(b.size(), 8u);
  EXPECT_EQ(b[2], 2);
  EXPECT_GE(b[3], 100);
  EXPECT_LT(b[5], 100);
}

TEST(IntlOps, LongResultsGrowTheirBuffer) {
  IntlOps ops;
  std::string text(5000, 'i');
  auto r = ops.call("op_intl_case", {OpValue("tr"), OpValue(true), OpValue(text)});
  ASSERT_TRUE(r);
  // Turkish dotted capital I is two bytes in UTF-8.
  EXPECT_EQ(r->json().as_string().size(), 10000u);
  std::vector<Json> items(300, Json(std::string(40, 'x')));
  auto list =
      ops.call("op_intl_list", {OpValue("en"), OpValue("conjunction"), OpValue("long"), OpValue(JsonArray(items))});
  ASSERT_TRUE(list);
  EXPECT_GT(list->json().as_string().size(), 12000u);
}

TEST(IntlOps, BadSettingsAreErrorsNotCrashes) {
  IntlOps ops;
  auto r = ops.call("op_intl_number", {OpValue("en"), OpValue("currency/ unit-width-nonsense"), OpValue(1.0)});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().cls, "RangeError");
  auto tz = ops.call("op_intl_timezone", {OpValue("Not/AZone")});
  ASSERT_TRUE(tz);
  EXPECT_TRUE(tz->json().is_null());
  auto tag = ops.call("op_intl_locale", {OpValue("canonical"), OpValue("en_US")});
  ASSERT_TRUE(tag);
  EXPECT_TRUE(tag->json().is_null());
  auto unit = ops.call("op_intl_reltime",
                       {OpValue("en"), OpValue("long"), OpValue("always"), OpValue(1.0), OpValue("fortnight")});
  ASSERT_FALSE(unit);
  EXPECT_EQ(unit.error().cls, "RangeError");
}

TEST(IntlOps, FormatterCacheStartsOverWhenFull) {
  IntlOps ops;
  for (int i = 0; i < 600; ++i) {
    std::string skeleton = "integer-width/*" + std::string(1 + i % 20, '0') + " scale/" + std::to_string(i + 1);
    auto r = ops.call("op_intl_number", {OpValue("en"), OpValue(skeleton), OpValue(1.0)});
    ASSERT_TRUE(r) << skeleton;
  }
  auto r = ops.call("op_intl_number", {OpValue("de"), OpValue(""), OpValue("12345678901234567890.5")});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->json().as_string(), "12.345.678.901.234.567.890,5");
}

}  // namespace
}  // namespace zelk::api::intl
