/*
 * Exercises the sys ops directly, without an engine. Each test builds a fresh OpState through
 * call, passes plain OpValue arguments, and checks either the value or the OpError's class,
 * message and props. Output ops are observed by redirecting descriptors 1 and 2 into pipes with
 * Capture. The stdin, cwd and environment tests change real process-wide state and restore it
 * before returning, so these tests must not run in parallel with one another.
 */
#include "api/sys/sys_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "api/sys/process_info.h"

namespace zelk::api::sys {
namespace {

// Uses a fresh OpState per call, so no ProcessInfo or other state carries over between calls.
OpResult call(OpResult (*op)(OpState&, OpArgs), std::vector<OpValue> args = {}) {
  OpState state;
  return op(state, args);
}

// Dereferences the result without checking, so it suits only calls expected to succeed.
std::string text(const OpResult& r) { return r->json().as_string(); }

// Points descriptor `fd` at a fresh pipe for the life of the object and gives back what was written.
class Capture {
 public:
  // Saves the original descriptor with dup before dup2 replaces it, then closes the pipe's own
  // write end. After restore no writer is left, so reading in finish reaches end of input.
  explicit Capture(int fd) : fd_(fd) {
    int p[2];
    EXPECT_EQ(pipe(p), 0);
    read_end_ = p[0];
    saved_ = dup(fd_);
    dup2(p[1], fd_);
    close(p[1]);
  }
  ~Capture() { restore(); }
  // Restores first to drop the last write end, so the read loop stops at EOF instead of blocking;
  // output must fit in the pipe buffer, since nothing reads until here.
  std::string finish() {
    restore();
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(read_end_, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(read_end_);
    read_end_ = -1;
    return out;
  }

 private:
  // The -1 marker makes a second call a no-op, so the destructor does nothing after finish has
  // run.
  void restore() {
    if (saved_ < 0) return;
    dup2(saved_, fd_);
    close(saved_);
    saved_ = -1;
  }
  int fd_;
  int saved_ = -1;
  int read_end_ = -1;
};

TEST(SysWrite, DescriptorNumberSelectsTheStream) {
  struct Case {
    double fd;
    std::int32_t as_int;
    bool to_stderr;
  };
  // Each case gives the fd argument, the integer fd_to_int32 must produce, and whether the bytes
  // land on standard error; 2.5 and 2.999 truncate to 2, while -2.5 gives -2 and goes to standard
  // output.
  const Case cases[] = {
      {2, 2, true},   {2.5, 2, true},  {2.999, 2, true}, {1, 1, false},       {0, 0, false},
      {7, 7, false},  {3, 3, false},   {-2.5, -2, false}, {1e12, INT_MAX, false}, {-1e12, INT_MIN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fd);
    EXPECT_EQ(fd_to_int32(c.fd), c.as_int);
    EXPECT_EQ(stream_for_fd(c.as_int) == platform::StdStream::Err, c.to_stderr);

    // Both streams are captured for every case, so the test also shows that nothing reached the
    // other one.
    Capture out(1);
    Capture err(2);
    auto r = call(op_write, {c.fd, "hi"});
    // Both captures finish before any assertion, so gtest failure messages are not written into
    // the pipe.
    std::string got_err = err.finish();
    std::string got_out = out.finish();
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->is_undefined());
    EXPECT_EQ(got_out, c.to_stderr ? "" : "hi");
    EXPECT_EQ(got_err, c.to_stderr ? "hi" : "");
  }
}

TEST(SysWrite, WritesBytesUnchanged) {
  Capture out(1);
  auto r = call(op_write, {1, Bytes{0xFF, 0x00, 0x41}});
  std::string got = out.finish();
  ASSERT_TRUE(r.has_value());
  // 0xFF and the embedded NUL must pass through untouched, showing that op_write does no text
  // conversion.
  EXPECT_EQ(got, std::string("\xFF\0A", 3));
}

TEST(SysWrite, ArgumentErrorsNameTheArgument) {
  struct Case {
    std::vector<OpValue> args;
    const char* message;
  };
  // Arguments are checked in order, so a bad fd is reported even when data is also missing, and a
  // missing argument counts as the wrong type.
  const Case cases[] = {
      {{}, "The \"fd\" argument must be of type number"},
      {{Json(nullptr), "x"}, "The \"fd\" argument must be of type number"},  // NaN arrives as null
      {{"1", "x"}, "The \"fd\" argument must be of type number"},
      {{1, 5}, "The \"data\" argument must be of type string or Uint8Array"},
      {{1}, "The \"data\" argument must be of type string or Uint8Array"},
  };
  for (const Case& c : cases) {
    auto r = call(op_write, c.args);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().cls, "TypeError");
    EXPECT_EQ(r.error().message, c.message);
    EXPECT_EQ(r.error().props.at("code"), Json("ERR_INVALID_ARG_TYPE"));
  }
}

TEST(SysWrite, BrokenPipeIsReportedAndMissingStreamIgnored) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  close(p[0]);  // nobody will ever read
  int saved = dup(1);
  dup2(p[1], 1);
  close(p[1]);
  auto broken = call(op_write, {1, "lost"});
  close(1);  // now the process has no standard output at all
  auto missing = call(op_write, {1, "lost"});
  dup2(saved, 1);
  close(saved);
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().props["code"], Json("EPIPE"));
  ASSERT_TRUE(missing.has_value());
  EXPECT_TRUE(missing->is_undefined());
}

// reserve_std_fds must fill a closed descriptor 0 so that the next open cannot take it; reading
// from 0 then gives end of input, as /dev/null does.
TEST(SysStdio, MissingStandardDescriptorsAreReservedWithDevNull) {
  int saved = dup(0);
  close(0);
  platform::reserve_std_fds();
  bool reserved = fcntl(0, F_GETFD) != -1;
  int opened = open("/dev/null", O_RDONLY);  // must not land on 0 any more
  char c;
  ssize_t n = read(0, &c, 1);
  close(opened);
  dup2(saved, 0);
  close(saved);
  EXPECT_TRUE(reserved);
  EXPECT_NE(opened, 0);
  EXPECT_EQ(n, 0);  // reads as empty input
}

// Standard input is pointed at /dev/null so the result does not depend on whether the runner has a
// terminal; a string descriptor is a type error.
TEST(SysIsatty, DescriptorsThatAreNotTerminals) {
  EXPECT_EQ(call(op_isatty, {3})->json(), Json(false));
  EXPECT_EQ(call(op_isatty, {-1})->json(), Json(false));
  int devnull = open("/dev/null", O_RDONLY);
  int saved = dup(0);
  dup2(devnull, 0);
  auto r = call(op_isatty, {0});
  dup2(saved, 0);
  close(saved);
  close(devnull);
  EXPECT_EQ(r->json(), Json(false));
  EXPECT_FALSE(call(op_isatty, {"0"}).has_value());
}

TEST(SysUtf8, DecodeOpTakesOnlyBytesAndReportsFatalErrors) {
  // E2 82 is a three-byte sequence cut short, so it becomes a single U+FFFD.
  EXPECT_EQ(text(call(op_utf8_decode, {Bytes{0xE2, 0x82}})), "\xEF\xBF\xBD");
  EXPECT_EQ(text(call(op_utf8_decode, {Bytes{}, true})), "");
  // Non-bytes input and a missing argument both decode to an empty string rather than failing.
  EXPECT_EQ(text(call(op_utf8_decode, {"not bytes"})), "");
  EXPECT_EQ(text(call(op_utf8_decode, {})), "");
  // Only the boolean true turns fatal mode on.
  EXPECT_EQ(text(call(op_utf8_decode, {Bytes{0x80}, 1})), "\xEF\xBF\xBD");
  auto fatal = call(op_utf8_decode, {Bytes{0xE2, 0x82}, true});
  ASSERT_FALSE(fatal.has_value());
  EXPECT_EQ(fatal.error().cls, "TypeError");
  EXPECT_EQ(fatal.error().message, "The encoded data was not valid for encoding utf-8");
  EXPECT_EQ(fatal.error().props.at("code"), Json("ERR_ENCODING_INVALID_ENCODED_DATA"));

  // A three-byte character passes through byte for byte, and bytes given in place of a string are
  // rejected.
  auto encoded = call(op_utf8_encode, {"\xE2\x82\xAC"});
  EXPECT_EQ(encoded->bytes(), (Bytes{0xE2, 0x82, 0xAC}));
  EXPECT_EQ(call(op_utf8_encode, {Bytes{1}}).error().message, "The \"input\" argument must be of type string");
}

TEST(SysEnv, InvalidPairsAreIgnoredSilently) {
  unsetenv("ZELK_SYS_T1");
  struct Case {
    std::string name;
    std::string value;
    bool applied;
  };
  // The rejected pairs cover a NUL in the value, "=" in the name, an empty name and a NUL in the
  // name; the explicit lengths keep the embedded NULs.
  const Case cases[] = {
      {"ZELK_SYS_T1", "one", true},
      {"ZELK_SYS_T1", std::string("a\0b", 3), false},  // NUL in the value
      {"ZELK_SYS_T1=X", "two", false},
      {"", "three", false},
      {std::string("ZELK_SYS_T1\0X", 13), "four", false},
      {"ZELK_SYS_T1", "", true},  // an empty value is a value
  };
  // Tracks the last pair that should have taken effect, so a rejected pair must leave the previous
  // value readable.
  std::string expected;
  bool is_set = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "=" + c.value);
    EXPECT_EQ(env_name_ok(c.name) && env_value_ok(c.value), c.applied);
    auto r = call(op_env_set, {c.name, c.value});
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->is_undefined());
    if (c.applied) {
      expected = c.value;
      is_set = true;
    }
    auto got = call(op_env_get, {"ZELK_SYS_T1"});
    ASSERT_EQ(!got->is_undefined(), is_set);
    if (is_set) {
      EXPECT_EQ(got->json().as_string(), expected);
    }
  }
  // Deleting with an invalid name changes nothing; a valid one removes the variable, twice without error.
  EXPECT_TRUE(call(op_env_delete, {"ZELK_SYS_T1=x"}).has_value());
  EXPECT_TRUE(call(op_env_delete, {""}).has_value());
  // The invalid deletes above must have left the value from the last case, the empty string, in
  // place.
  EXPECT_FALSE(call(op_env_get, {"ZELK_SYS_T1"})->is_undefined());
  EXPECT_TRUE(call(op_env_delete, {"ZELK_SYS_T1"}).has_value());
  EXPECT_TRUE(call(op_env_delete, {"ZELK_SYS_T1"}).has_value());
  EXPECT_TRUE(call(op_env_get, {"ZELK_SYS_T1"})->is_undefined());
}

TEST(SysEnv, LookupRulesAndKeys) {
  setenv("ZELK_SYS_T2", "v", 1);
  setenv("ZELK_SYS_T3", "\xFF", 1);  // not valid UTF-8: reads as unset
  EXPECT_EQ(text(call(op_env_get, {"ZELK_SYS_T2"})), "v");
  EXPECT_TRUE(call(op_env_get, {"zelk_sys_t2"})->is_undefined());  // names are case-sensitive here
  EXPECT_TRUE(call(op_env_get, {"ZELK_SYS_T3"})->is_undefined());
  // The length of 12 carries the trailing NUL into op_env_get instead of letting it end the
  // literal.
  EXPECT_TRUE(call(op_env_get, {std::string("ZELK_SYS_T2\0", 12)})->is_undefined());
  EXPECT_FALSE(call(op_env_get, {1}).has_value());
  EXPECT_EQ(call(op_env_set, {"A", 1}).error().message, "The \"value\" argument must be of type string");

  // Counting rather than searching also shows that the name is listed only once.
  auto keys = call(op_env_keys)->json().as_array();
  int found = 0;
  for (const Json& k : keys) found += k.as_string() == "ZELK_SYS_T2";
  EXPECT_EQ(found, 1);
  unsetenv("ZELK_SYS_T2");
  unsetenv("ZELK_SYS_T3");
}

// The expected message uses the cwd read before the call, so op_chdir's rewrite must report the
// unchanged directory.
TEST(SysCwd, FailedChdirRewritesTheMessageAndKeepsTheDirectory) {
  const std::string before = text(call(op_cwd));
  EXPECT_EQ(before, std::filesystem::current_path().string());
  const std::string missing = "/nonexistent-zelk-dir/sub";
  auto r = call(op_chdir, {missing});
  ASSERT_FALSE(r.has_value());
  const OpError& e = r.error();
  EXPECT_EQ(e.cls, "Error");
  EXPECT_EQ(e.message, "ENOENT: no such file or directory, chdir " + before + " -> '" + missing + "'");
  EXPECT_EQ(e.props.at("code"), Json("ENOENT"));
  // errno holds the negated error number, hence -2 for ENOENT.
  EXPECT_EQ(e.props.at("errno"), Json(-2));
  EXPECT_EQ(e.props.at("syscall"), Json("chdir"));
  EXPECT_EQ(e.props.at("path"), Json(missing));
  EXPECT_EQ(e.props.at("dest"), Json(missing));
  EXPECT_EQ(text(call(op_cwd)), before);

  auto not_dir = call(op_chdir, {"/dev/null"});
  ASSERT_FALSE(not_dir.has_value());
  EXPECT_EQ(not_dir.error().message, "ENOTDIR: not a directory, chdir " + before + " -> '/dev/null'");
  auto nul = call(op_chdir, {std::string("/tmp\0x", 6)});
  ASSERT_FALSE(nul.has_value());
  EXPECT_EQ(nul.error().props.at("code"), Json("EINVAL"));
  // The NUL case reports EINVAL with errno 0, because no system call produced an error number.
  EXPECT_EQ(nul.error().props.at("errno"), Json(0));
  EXPECT_EQ(text(call(op_cwd)), before);
  EXPECT_EQ(call(op_chdir, {}).error().message, "The \"directory\" argument must be of type string");
}

// Changes back to the original directory itself, so later tests see the same cwd.
TEST(SysCwd, ChdirChangesTheProcessDirectory) {
  const std::string before = text(call(op_cwd));
  ASSERT_TRUE(call(op_chdir, {"/"}).has_value());
  EXPECT_EQ(text(call(op_cwd)), "/");
  ASSERT_TRUE(call(op_chdir, {before}).has_value());
  EXPECT_EQ(text(call(op_cwd)), before);
}

TEST(SysClock, HrtimeNeverGoesBackwards) {
  auto read = [] {
    auto a = call(op_hrtime)->json().as_array();
    EXPECT_EQ(a.size(), 2u);
    EXPECT_TRUE(a[0].is_integer());
    EXPECT_TRUE(a[1].is_integer());
    EXPECT_LT(a[1].as_double(), 1e9);
    // Folds each reading back into nanoseconds; a double holds this exactly below 2^53 ns, about
    // 104 days of clock time.
    return a[0].as_double() * 1e9 + a[1].as_double();
  };
  // 2000 back-to-back readings must never decrease, though equal readings are allowed.
  double last = read();
  for (int i = 0; i < 2000; ++i) {
    double now = read();
    ASSERT_GE(now, last);
    last = now;
  }
  // The resident set of a running process is never empty.
  EXPECT_GT(call(op_rss)->json().as_double(), 0);
}

TEST(SysInfo, ProcessInfoComesFromTheRuntimeEntry) {
  OpState state;
  // A bare OpState has no ProcessInfo, so argv and execPath come back empty while pid is still the
  // real process id; the expected platform and arch tie this test to a linux x64 host.
  auto bare = op_process_info(state, {})->json();
  EXPECT_EQ(*bare.find("argv"), Json(JsonArray{}));
  EXPECT_EQ(*bare.find("execPath"), Json(""));
  EXPECT_EQ(*bare.find("ppid"), Json(0));
  EXPECT_EQ(*bare.find("pid"), Json(static_cast<long>(getpid())));
  EXPECT_EQ(*bare.find("platform"), Json("linux"));
  EXPECT_EQ(*bare.find("arch"), Json("x64"));

  // Once a ProcessInfo has been put into the state, both argv and execPath are taken from it.
  state.put(ProcessInfo{{"/abs/app.js", "x"}, "/usr/bin/zelk"});
  auto full = op_process_info(state, {})->json();
  EXPECT_EQ(*full.find("argv"), Json(JsonArray{"/abs/app.js", "x"}));
  EXPECT_EQ(*full.find("execPath"), Json("/usr/bin/zelk"));
}

TEST(SysInfo, OsInfoReadsTheEnvironmentAtEachCall) {
  const char* old_tmp = getenv("TMPDIR");
  std::string saved = old_tmp ? old_tmp : "";
  struct Case {
    const char* tmpdir;
    const char* reported;
  };
  // TMPDIR is read on every call, and trailing slashes are dropped unless the path is the root:
  // "/var/tmp//" becomes "/var/tmp", while "/" stays "/".
  const Case cases[] = {{"/var/tmp//", "/var/tmp"}, {"/", "/"}, {"/x/y", "/x/y"}};
  for (const Case& c : cases) {
    setenv("TMPDIR", c.tmpdir, 1);
    auto info = call(op_os_info)->json();
    EXPECT_EQ(*info.find("tmpdir"), Json(c.reported));
  }
  // Puts TMPDIR back, or removes it if it was unset, so later tests see the original environment.
  if (old_tmp) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");

  auto info = call(op_os_info)->json();
  EXPECT_EQ(*info.find("platform"), Json("linux"));
  EXPECT_EQ(*info.find("type"), Json("Linux"));
  EXPECT_EQ(*info.find("endianness"), Json("LE"));
  EXPECT_GE(info.find("cpus")->as_double(), 1);
  EXPECT_FALSE(info.find("release")->as_string().empty());
  // Keys arrive in ascending order, as every op result does.
  std::vector<std::string> keys;
  for (const auto& [k, v] : info.as_object()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"arch", "cpus", "endianness", "homedir", "hostname", "pid", "platform",
                                            "release", "tmpdir", "totalmem", "type", "username"}));
}

}  // namespace
}  // namespace zelk::api::sys
