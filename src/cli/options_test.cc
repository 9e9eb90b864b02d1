/*
 * Checks the command-line scan and the mode choice by running argument lists through scan_options
 * and then choose_mode, and flattening either result into one Outcome record so a single table
 * compares both. Further tests cover repeated --plugins and --max-heap options, the MiB parse with
 * its wrapping and overflow, the column layout of the usage text, and the lossy and strict UTF-8
 * helpers.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include "core/utf8.h"

namespace zelk::cli {
namespace {

// Prefixes "/cwd/" so a test sees which argv entries were made absolute without depending on the
// real current directory, e.g. "app.js" becomes "/cwd/app.js" and "" becomes "/cwd/".
std::string fake_absolute(std::string_view p) { return "/cwd/" + std::string(p); }

// Case tables brace-initialise this in field order (code, stream, mode, code_text, print, argv),
// so fields a case leaves out keep these defaults.
struct Outcome {
  int code = -1;       // -1: the scan went on to choose a mode
  std::string stream;  // "out" or "err" text when the scan stopped
  Mode mode = Mode::Unset;
  std::string code_text;
  bool print = false;
  std::vector<std::string> argv;
};

// A ScanExit fills only one of out and err, so stream takes whichever is set; mode then stays
// Unset, which every stopping case expects.
Outcome scan(std::vector<std::string> args, bool tty = false) {
  Outcome o;
  auto r = scan_options(args);
  if (!r) {
    o.code = r.error().code;
    o.stream = r.error().out.empty() ? r.error().err : r.error().out;
    return o;
  }
  o.code_text = r->eval_code;
  o.print = r->print;
  // In Script mode the path as given is put in front of argv as "script=<path>", so {"app.js",
  // "-v"} is checked as {"script=app.js", "/cwd/app.js", "-v"}.
  Plan p = choose_mode(*r, tty, fake_absolute);
  o.mode = p.mode;
  o.argv = p.argv;
  if (p.mode == Mode::Script) o.argv.insert(o.argv.begin(), "script=" + p.script);
  return o;
}

// Order decides the stopping cases: the scan stops at the first option that ends it, so "-x -h"
// reports the bad option while "-h -x" prints the usage.
TEST(CliOptions, ScanAndModeChoice) {
  // usage_text has no final line feed, while every ScanExit text ends with one.
  const std::string usage = std::string(usage_text()) + "\n";
  struct Case {
    std::vector<std::string> args;
    bool tty;
    Outcome want;
  } cases[] = {
      {{"-v"}, false, {0, "v0.1.0\n"}},
      {{"--version", "-x"}, false, {0, "v0.1.0\n"}},
      {{"-x", "-h"}, false, {9, "zelk: bad option: -x\n"}},
      {{"-h", "-x"}, false, {0, usage}},
      {{"--eval=1"}, false, {9, "zelk: bad option: --eval=1\n"}},
      {{"-ie"}, false, {9, "zelk: bad option: -ie\n"}},
      {{"---"}, false, {9, "zelk: bad option: ---\n"}},
      {{"-e"}, false, {9, "zelk: -e requires an argument\n"}},
      {{"--eval"}, false, {9, "zelk: --eval requires an argument\n"}},
      {{"-p", "1", "--print"}, false, {9, "zelk: --print requires an argument\n"}},
      // The last -e/-p wins with its own print flag; the code may look like an option.
      {{"-e", "1", "-p", "2"}, false, {-1, "", Mode::Eval, "2", true}},
      {{"-p", "2", "-e", "-v"}, false, {-1, "", Mode::Eval, "-v", false}},
      {{"-e", "x", "a", "b"}, false, {-1, "", Mode::Eval, "x", false, {"a", "b"}}},
      {{"-i", "-e", "x"}, false, {-1, "", Mode::Eval, "x", false}},
      // -i keeps a script path as an argument.
      {{"-i", "app.js"}, false, {-1, "", Mode::Repl, "", false, {"app.js"}}},
      {{}, true, {-1, "", Mode::Repl}},
      {{}, false, {-1, "", Mode::Stdin}},
      {{"-", "a", "b"}, true, {-1, "", Mode::Stdin, "", false, {"a", "b"}}},
      {{"app.js", "-v"}, false, {-1, "", Mode::Script, "", false, {"script=app.js", "/cwd/app.js", "-v"}}},
      {{"--", "-v"}, false, {-1, "", Mode::Script, "", false, {"script=-v", "/cwd/-v"}}},
      {{"--max-heap", "abc", "app.js"}, false, {-1, "", Mode::Script, "", false, {"script=app.js", "/cwd/app.js"}}},
      {{"--plugins"}, true, {-1, "", Mode::Repl}},
      {{"", "x"}, false, {-1, "", Mode::Script, "", false, {"script=", "/cwd/", "x"}}},
  };
  for (const Case& c : cases) {
    std::string label;
    // Brackets around each argument keep an empty argument visible in a failure message, as in the
    // case {"", "x"}.
    for (auto& a : c.args) label += "[" + a + "]";
    Outcome got = scan(c.args, c.tty);
    EXPECT_EQ(got.code, c.want.code) << label;
    EXPECT_EQ(got.stream, c.want.stream) << label;
    EXPECT_EQ(got.mode, c.want.mode) << label;
    EXPECT_EQ(got.code_text, c.want.code_text) << label;
    EXPECT_EQ(got.print, c.want.print) << label;
    EXPECT_EQ(got.argv, c.want.argv) << label;
  }
}

// The last --plugins and the last --max-heap win; a --plugins with no value after it clears the
// directory, and a non-number heap value leaves no limit instead of stopping the scan.
TEST(CliOptions, RepeatedPluginsAndHeapOptionsOverride) {
  std::vector<std::string> args = {"--plugins", "a", "--max-heap", "2", "--plugins", "b", "--max-heap", "x"};
  auto r = scan_options(args);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->plugin_dir, "b");
  EXPECT_FALSE(r->heap_limit);  // the last one wins, and it is not a number
  std::vector<std::string> cleared = {"--plugins", "a", "--plugins"};
  EXPECT_FALSE(scan_options(cleared)->plugin_dir);
}

// One leading "+" and leading zeros are accepted; the largest 64-bit count is multiplied by
// 1048576 modulo 2^64, while one more fails the parse itself.
TEST(CliOptions, HeapLimitParsing) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {"64", 64ull << 20},
      {"+64", 64ull << 20},
      {"0", 0},
      {"007", 7ull << 20},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-1", std::nullopt},
      {"++1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.5", std::nullopt},
      {"abc", std::nullopt},
      {"18446744073709551615", 18446744073709551615ull * 1048576u},  // wraps
      {"18446744073709551616", std::nullopt},                        // overflows
  };
  for (const Case& c : cases) EXPECT_EQ(parse_heap_mib(c.text), c.bytes) << c.text;
}

TEST(CliOptions, UsageColumns) {
  // Descriptions line up in one column after the option names.
  std::string_view u = usage_text();
  EXPECT_EQ(u.back(), '.');
  // Each searched text includes the surrounding line feeds, so the whole line is matched,
  // including its column padding.
  EXPECT_NE(u.find("\n  -h, --help             print this help\n\n"), std::string_view::npos);
  EXPECT_NE(u.find("\n      --plugins dir      load every JS plugin in dir before the program\n"),
            std::string_view::npos);
}

// A truncated sequence such as E2 82 gives one replacement, while bytes that can start no sequence
// here, as in the surrogate and overlong cases, each give their own.
TEST(CliText, Utf8LossyReplacesEachMaximalIllFormedPart) {
  struct Case {
    std::string in, out;
    bool valid;
  } cases[] = {
      {"abc", "abc", true},
      {"caf\xC3\xA9", "caf\xC3\xA9", true},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},
      {"a\xE2\x82z", "a\xEF\xBF\xBDz", false},  // truncated three-byte sequence: one replacement
      {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD", false},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},  // surrogate
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},                  // overlong
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_lossy(c.in), c.out);
    EXPECT_EQ(utf8_valid(c.in), c.valid);
  }
}

}  // namespace
}  // namespace zelk::cli
