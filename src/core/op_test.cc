/*
 * Checks the native-op support code from JavaScript's side of the boundary. It covers the message
 * text and properties of errors built from an errno or a condition code, the argument readers with
 * their type errors and defaults, and the number clamping helper. It also checks that JSON
 * survives a parse and dump round trip, with keys sorted and malformed text rejected.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

#include "zelk/op.h"

namespace zelk {
namespace {

// Each row gives the errno, the syscall and an optional path, then the exact message and code the
// error must carry.
TEST(OpError, IoMessageAndProps) {
  struct Case {
    int err;
    const char* syscall;
    std::optional<std::string_view> path;
    const char* message;
    const char* code;
  };
  const Case cases[] = {
      {ENOENT, "open", "data.txt", "ENOENT: no such file or directory, open 'data.txt'", "ENOENT"},
      // Every errno has its own code and Node's description, not a catch-all.
      {EPERM, "unlink", "x", "EPERM: operation not permitted, unlink 'x'", "EPERM"},
      {EPIPE, "write", std::nullopt, "EPIPE: broken pipe, write", "EPIPE"},
      {ENOSPC, "write", "f", "ENOSPC: no space left on device, write 'f'", "ENOSPC"},
      {EMFILE, "open", "f", "EMFILE: too many open files, open 'f'", "EMFILE"},
      {ENFILE, "open", "f", "ENFILE: file table overflow, open 'f'", "ENFILE"},
      {E2BIG, "spawn", std::nullopt, "E2BIG: argument list too long, spawn", "E2BIG"},
      {EROFS, "open", "f", "EROFS: read-only file system, open 'f'", "EROFS"},
      {0, "read", std::nullopt, "EIO: i/o error, read", "EIO"},
      {EXDEV, "rename", "a", "EXDEV: cross-device link not permitted, rename 'a'", "EXDEV"},
  };
  // The class is always "Error", and only the message, code and path presence vary from row to
  // row.
  for (const auto& c : cases) {
    OpError e = OpError::io(c.err, c.syscall, c.path);
    EXPECT_EQ(e.cls, "Error");
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(e.props.at("code"), Json(c.code));
    // The errno property is the negated errno. For the row with errno 0, this gives 0, while the
    // code and message still name EIO.
    EXPECT_EQ(e.props.at("errno"), Json(-c.err));
    // A path property exists only when a path was passed. The EPIPE, E2BIG and read rows have
    // none.
    EXPECT_EQ(e.props.count("path"), c.path ? 1u : 0u);
  }
  // Ascending key order is the order in which JavaScript sees the properties.
  std::vector<std::string> keys;
  // Iterating the props map yields keys in sorted order, which is what the expected vector relies
  // on.
  for (auto& [k, v] : OpError::io(ENOENT, "open", "p").props) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"code", "errno", "path", "syscall"}));
}

TEST(OpError, ConditionWithoutErrno) {
  // A condition has a code but no errno, so errno is 0. The path text goes into the message quoted
  // as given, with its escape kept literally.
  OpError e = OpError::io_condition("EINVAL", "open", "a\\0b");
  EXPECT_EQ(e.props.at("errno"), Json(0));
  EXPECT_EQ(e.message, "EINVAL: invalid argument, open 'a\\0b'");
  // Every row of the table is reachable by its code.
  for (const auto& row : io_condition_table()) EXPECT_EQ(io_condition_for_code(row.code).description, row.description);
}

TEST(OpArgs, Readers) {
  std::vector<OpValue> args{OpValue(Json(1.5)), OpValue(Json("s")), OpValue(Bytes{1, 2})};
  EXPECT_EQ(*number_arg(args, 0, "n"), 1.5);
  EXPECT_EQ(*string_arg(args, 1, "s"), "s");
  EXPECT_EQ(*bytes_arg(args, 2, "b"), (Bytes{1, 2}));
  // The bytes reader also accepts a string argument and yields its bytes, so "s" gives the single
  // byte 's'.
  EXPECT_EQ(*bytes_arg(args, 1, "b"), (Bytes{'s'}));
  // An index past the end of the arguments is a type error naming the argument, not a crash or a
  // default value.
  auto missing = number_arg(args, 7, "fd");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "The \"fd\" argument must be of type number");
  EXPECT_EQ(missing.error().cls, "TypeError");
  EXPECT_EQ(bytes_arg(args, 0, "data").error().message,
            "The \"data\" argument must be of type string or Uint8Array");
  // The optional string reader gives an empty result for a number argument instead of an error.
  EXPECT_FALSE(optional_string_arg(args, 0));
  // Past the end of the arguments, the JSON reader gives null.
  EXPECT_TRUE(json_arg(args, 9).is_null());
  // to_unsigned maps negatives and NaN to 0 and truncates fractions (7.9 gives 7). With a second
  // argument it caps the value, so 1e30 with a cap of 255 gives 255.
  EXPECT_EQ(to_unsigned(-3), 0u);
  EXPECT_EQ(to_unsigned(std::nan("")), 0u);
  EXPECT_EQ(to_unsigned(7.9), 7u);
  EXPECT_EQ(to_unsigned(1e30, 255), 255u);
}

TEST(Json, RoundTrip) {
  // The texts include the largest unsigned and smallest signed 64-bit integers and a
  // surrogate-pair escape, each of which must parse and compare equal after dumping.
  const char* texts[] = {"null", "true", "[1,-2,3.5,\"a\\nb\"]", "{\"a\":{\"b\":[]},\"z\":1}", "18446744073709551615",
                         "-9223372036854775808", "\"\\u00e9\\ud83d\\ude00\""};
  for (const char* t : texts) {
    auto j = Json::parse(t);
    ASSERT_TRUE(j) << t;
    auto again = Json::parse(j->dump());
    ASSERT_TRUE(again) << t;
    EXPECT_EQ(*j, *again) << t;
  }
  // Dumping orders object keys, so input order b, a comes back as a, b.
  EXPECT_EQ(Json::parse("{\"b\":1,\"a\":2}")->dump(), "{\"a\":2,\"b\":1}");
  // A trailing comma is rejected, and so is any text after a complete value.
  EXPECT_FALSE(Json::parse("{\"a\":1,}"));
  EXPECT_FALSE(Json::parse("1 2"));
}

}  // namespace
}  // namespace zelk
