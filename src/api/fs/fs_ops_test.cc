/*
 * Calls the fs ops directly as plain functions and checks their results and errors against the
 * messages, codes, errno values and path properties the fs module reports. `call` hands each op a
 * vector of arguments and either the fixture's OpState or a throwaway empty one. The FsOps fixture
 * gives every test its own temporary directory under /tmp and a state holding an empty descriptor
 * table. Separate tests cover the flag table, registration order, whole-file writes, directory
 * walks and links. Others check that failed writes leave the disk as it was.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "api/api_extension.h"
#include "api/fs/fs_ops.h"
#include "zelk/op.h"

namespace zelk::api::fs {
namespace {

using OpFn = OpResult (*)(OpState&, OpArgs);

// Path ops get a fresh default OpState on each call, so they see no descriptor table. Descriptor
// ops need the fixture's state_ passed in, because their table lives in it.
OpResult call(OpFn fn, std::vector<OpValue> args, OpState* state = nullptr) {
  OpState empty;
  return fn(state ? *state : empty, args);
}

// Dereferences r without checking it, so use this only where the op is expected to succeed.
std::string text_of(const OpResult& r) {
  const Bytes& b = r->bytes();
  return std::string(b.begin(), b.end());
}

std::string prop(const OpError& e, const std::string& key) {
  auto it = e.props.find(key);
  if (it == e.props.end()) return "<none>";
  if (it->second.is_string()) return it->second.as_string();
  return it->second.dump();
}

// A separate directory per test keeps paths built with `at` from colliding, and lets TearDown
// remove everything at once.
class FsOps : public ::testing::Test {
 protected:
  // mkdtemp rewrites the trailing XXXXXX in place, so tmpl holds the created path afterwards. The
  // Fds put into state_ numbers from 3, which the descriptor tests rely on.
  void SetUp() override {
    char tmpl[] = "/tmp/zelk-fs-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    state_.put(Fds{});
  }
  // Removes the whole tree through the shell, including whatever a failing test left behind. The
  // quotes keep the path a single argument.
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // Names may contain slashes to reach nested entries.
  std::string at(const std::string& name) const { return dir_ + "/" + name; }
  // Writes in binary mode and truncates any existing file. The temporary stream is closed at the
  // end of the statement, so the file is complete before the next line runs.
  void write(const std::string& name, const std::string& content) {
    std::ofstream(at(name), std::ios::binary) << content;
  }
  std::string read(const std::string& name) {
    std::ifstream in(at(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // lstat does not follow links, so a link, even a dangling one, counts as existing.
  bool exists(const std::string& name) {
    struct stat st {};
    return ::lstat(at(name).c_str(), &st) == 0;
  }

  std::string dir_;
  OpState state_;
};

// An s anywhere in the string adds no bits, and x may come before or after the mode letter. A
// second mode letter, upper case, an empty string or x after the plus sign all give nullopt.
TEST(FsFlags, Table) {
  struct Case {
    const char* flags;
    std::optional<int> open_flags;
  };
  const Case cases[] = {
      {"r", O_RDONLY},
      {"rs", O_RDONLY},
      {"sr+", O_RDWR},
      {"w", O_WRONLY | O_CREAT | O_TRUNC},
      {"xw", O_WRONLY | O_CREAT | O_EXCL},
      {"w+", O_RDWR | O_CREAT | O_TRUNC},
      {"wx+", O_RDWR | O_CREAT | O_EXCL},
      {"as", O_WRONLY | O_APPEND | O_CREAT},
      {"xa", O_WRONLY | O_APPEND | O_CREAT | O_EXCL},
      {"a+", O_RDWR | O_APPEND | O_CREAT},
      {"ax+", O_RDWR | O_APPEND | O_CREAT | O_EXCL},
      {"rw", std::nullopt},
      {"", std::nullopt},
      {"R", std::nullopt},
      {"w+x", std::nullopt},
  };
  // Streaming c.flags names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(parse_open_flags(c.flags), c.open_flags) << c.flags;
}

// Checks that ops appear in table order, with each path op directly followed by its twin, and that
// exactly the "_async" names are of Async kind.
TEST(FsRegistration, OrderAndTwins) {
  Extension ext("api");
  register_ops(ext);
  std::vector<std::string> names;
  for (const auto& op : ext.ops) {
    names.push_back(op.name);
    EXPECT_EQ(op.kind == Extension::OpKind::Async, op.name.ends_with("_async")) << op.name;
  }
  // 23 path ops doubled by their twins give 46 entries, plus the 10 descriptor ops, 56 in all.
  ASSERT_EQ(names.size(), 23u * 2 + 10);
  EXPECT_EQ(names[0], "op_fs_read_file");
  EXPECT_EQ(names[1], "op_fs_read_file_async");
  // utimes is the nineteenth path op, so it sits at index 18 * 2 = 36 with its twin at 37. link,
  // the last path op, has its twin at 45, just before the descriptor ops start at 46.
  EXPECT_EQ(names[36], "op_fs_utimes");
  EXPECT_EQ(names[37], "op_fs_utimes_async");
  EXPECT_EQ(names[45], "op_fs_link_async");
  EXPECT_EQ(std::vector<std::string>(names.begin() + 46, names.end()),
            (std::vector<std::string>{"op_fs_open", "op_fs_close", "op_fs_read_fd", "op_fs_write_fd", "op_fs_fstat",
                                      "op_fs_fsync", "op_fs_ftruncate", "op_fs_fchmod", "op_fs_fchown",
                                      "op_fs_futimes"}));
  // Running the registered initialisers on an empty state must leave an Fds whose next number is
  // 3.
  OpState state;
  for (auto& init : ext.state_initialisers) init(state);
  EXPECT_EQ(state.get<Fds>().next, 3);
}

TEST_F(FsOps, DescriptorTable) {
  write("f", "hello");
  // Leaving flags out passes a default OpValue as the second argument.
  auto open = [&](OpValue flags = OpValue()) { return call(op_fs_open, {OpValue(at("f")), flags}, &state_); };
  EXPECT_EQ(*open(), OpValue(3));
  EXPECT_EQ(*open(OpValue(Json(7))), OpValue(4));  // a non-string flag opens for reading
  EXPECT_TRUE(call(op_fs_close, {OpValue(3)}, &state_));
  EXPECT_EQ(*open(), OpValue(5));  // 3 is never handed out again

  struct Bad {
    OpFn fn;
    std::vector<OpValue> args;
    const char* message;
  };
  // Each call uses a number that is not in the table: 3 after its close, -1, streams 0 and 1, and
  // 7, which was never handed out. Each must fail with EBADF, errno -9 and no path, and the
  // message names the syscall.
  const Bad bad[] = {
      {op_fs_close, {OpValue(3)}, "EBADF: bad file descriptor, close"},
      {op_fs_close, {OpValue(-1)}, "EBADF: bad file descriptor, close"},
      {op_fs_read_fd, {OpValue(1), OpValue(4)}, "EBADF: bad file descriptor, read"},
      {op_fs_write_fd, {OpValue(0), OpValue("x")}, "EBADF: bad file descriptor, write"},
      {op_fs_fstat, {OpValue(7)}, "EBADF: bad file descriptor, fstat"},
  };
  for (const auto& b : bad) {
    auto r = call(b.fn, b.args, &state_);
    ASSERT_FALSE(r) << b.message;
    EXPECT_EQ(r.error().message, b.message);
    EXPECT_EQ(prop(r.error(), "code"), "EBADF");
    EXPECT_EQ(prop(r.error(), "errno"), "-9");
    EXPECT_EQ(prop(r.error(), "path"), "<none>");
  }
  // Numbers 0 to 2 are never in the table, yet these calls succeed instead of failing with EBADF
  // as 0 and 1 did above.
  EXPECT_TRUE(call(op_fs_close, {OpValue(0)}, &state_));  // standard streams close silently
  EXPECT_TRUE(call(op_fs_fstat, {OpValue(2)}, &state_));  // and can be described

  // Both an unknown flag string and the empty string are argument errors of class TypeError rather
  // than system errors, and the message quotes the flags back.
  for (const char* flags : {"rw", ""}) {
    auto r = open(OpValue(flags));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().cls, "TypeError");
    EXPECT_EQ(r.error().message, std::string("The value \"") + flags + "\" is invalid for option \"flags\"");
    EXPECT_EQ(prop(r.error(), "code"), "ERR_INVALID_ARG_VALUE");
  }
  // Three successful opens moved next from 3 to 6, and the two rejected opens left it there.
  EXPECT_EQ(state_.get<Fds>().next, 6);  // failed opens take no number
}

// r+ lets the same descriptor be read and written. Reads without a position advance the file
// position, and a read at the end returns empty data rather than an error.
TEST_F(FsOps, ReadWriteThroughDescriptors) {
  write("f", "abcdef");
  auto fd = call(op_fs_open, {OpValue(at("f")), OpValue("r+")}, &state_);
  ASSERT_TRUE(fd);
  auto read_fd = [&](double len, OpValue pos = OpValue()) {
    return text_of(call(op_fs_read_fd, {*fd, OpValue(len), pos}, &state_));
  };
  // abcdef holds six bytes: four are read, then the remaining two even though 100 were asked for,
  // then none.
  EXPECT_EQ(read_fd(4), "abcd");
  EXPECT_EQ(read_fd(100), "ef");
  EXPECT_EQ(read_fd(100), "");
  // Positional transfers leave the position alone: plain ones go on from the end.
  EXPECT_EQ(read_fd(2, OpValue(0)), "ab");
  // The position is still 6 after the positional read from offset 0, so a plain one-byte read gets
  // nothing.
  EXPECT_EQ(read_fd(1), "");
  // Writing XY at offset 0 overwrites ab and returns the count 2. The next write has no position,
  // so it adds 1 at position 6, giving XYcdef1 of seven bytes, which fstat then reports as size.
  EXPECT_EQ(*call(op_fs_write_fd, {*fd, OpValue("XY"), OpValue(0)}, &state_), OpValue(2));
  EXPECT_EQ(*call(op_fs_write_fd, {*fd, OpValue(Bytes{'1'})}, &state_), OpValue(1));
  EXPECT_EQ(read("f"), "XYcdef1");
  auto st = call(op_fs_fstat, {*fd}, &state_);
  ASSERT_TRUE(st);
  EXPECT_EQ(*st->json().find("size"), Json(7));
  EXPECT_TRUE(call(op_fs_close, {*fd}, &state_));
}

// The setup gives each case one condition to hit: file is a plain file, ro an existing copy
// target, and dir a non-empty directory.
TEST_F(FsOps, Errors) {
  write("file", "x");
  write("ro", "x");
  ::mkdir(at("dir").c_str(), 0755);
  write("dir/inner", "x");
  struct Case {
    const char* what;
    std::function<OpResult()> run;
    const char* cls;
    const char* code;
    std::string message;
    const char* errno_value;  // nullptr: any negative system number
  };
  // d ends in a slash, so d + name forms exactly the paths quoted in the expected messages.
  const std::string d = dir_ + "/";
  // Some syscalls named in messages differ from the op: read_file reports open or read, readdir
  // reports scandir, truncate reports open, utimes reports utime, and rm on a missing path reports
  // lstat. A path holding a NUL byte fails with EINVAL and errno 0. rm on a directory without
  // recursion uses ERR_FS_EISDIR, a positive errno and a different message shape. mkdtemp quotes
  // its prefix with XXXXXX appended.
  const Case cases[] = {
      {"read missing", [&] { return call(op_fs_read_file, {OpValue(d + "nope")}); }, "Error", "ENOENT",
       "ENOENT: no such file or directory, open '" + d + "nope'", "-2"},
      {"read dir", [&] { return call(op_fs_read_file, {OpValue(d + "dir")}); }, "Error", "EISDIR",
       "EISDIR: illegal operation on a directory, read", "-21"},
      {"path type", [&] { return call(op_fs_read_file, {OpValue(Json(1))}); }, "TypeError",
       "ERR_INVALID_ARG_TYPE", "The \"path\" argument must be of type string", nullptr},
      {"nul", [&] { return call(op_fs_unlink, {OpValue(d + std::string("file\0x", 6))}); }, "Error", "EINVAL",
       "EINVAL: invalid argument, unlink '" + d + std::string("file\0x'", 7), "0"},
      {"write missing parent", [&] { return call(op_fs_write_file, {OpValue(d + "no/f"), OpValue("x")}); },
       "Error", "ENOENT", "ENOENT: no such file or directory, open '" + d + "no/f'", "-2"},
      {"write ax existing",
       [&] { return call(op_fs_write_file, {OpValue(d + "file"), OpValue("y"), OpValue("ax")}); }, "Error",
       "EEXIST", "EEXIST: file already exists, open '" + d + "file'", "-17"},
      {"write to full device", [&] { return call(op_fs_write_file, {OpValue("/dev/full"), OpValue("y")}); },
       "Error", "ENOSPC", "ENOSPC: no space left on device, write '/dev/full'", "-28"},
      {"stat missing", [&] { return call(op_fs_stat, {OpValue(d + "nope"), OpValue(false)}); }, "Error",
       "ENOENT", "ENOENT: no such file or directory, stat '" + d + "nope'", "-2"},
      {"lstat missing", [&] { return call(op_fs_stat, {OpValue(d + "nope"), OpValue(true)}); }, "Error",
       "ENOENT", "ENOENT: no such file or directory, lstat '" + d + "nope'", "-2"},
      {"stat through file",
       [&] { return call(op_fs_stat, {OpValue(d + "file/x"), OpValue(false), OpValue(false)}); }, "Error",
       "ENOTDIR", "ENOTDIR: not a directory, stat '" + d + "file/x'", "-20"},
      {"mkdir existing", [&] { return call(op_fs_mkdir, {OpValue(d + "dir"), OpValue(false)}); }, "Error",
       "EEXIST", "EEXIST: file already exists, mkdir '" + d + "dir'", "-17"},
      {"mkdir -p over file", [&] { return call(op_fs_mkdir, {OpValue(d + "file"), OpValue(true)}); }, "Error",
       "EEXIST", "EEXIST: file already exists, mkdir '" + d + "file'", "-17"},
      {"mkdir -p through file", [&] { return call(op_fs_mkdir, {OpValue(d + "file/a/b"), OpValue(true)}); },
       "Error", "ENOTDIR", "ENOTDIR: not a directory, mkdir '" + d + "file/a/b'", "-20"},
      {"readdir file", [&] { return call(op_fs_readdir, {OpValue(d + "file"), OpValue(false), OpValue(false)}); },
       "Error", "ENOTDIR", "ENOTDIR: not a directory, scandir '" + d + "file'", "-20"},
      {"rmdir non-empty", [&] { return call(op_fs_rmdir, {OpValue(d + "dir"), OpValue(false)}); }, "Error",
       "ENOTEMPTY", "ENOTEMPTY: directory not empty, rmdir '" + d + "dir'", "-39"},
      {"rmdir -r file", [&] { return call(op_fs_rmdir, {OpValue(d + "file"), OpValue(true)}); }, "Error",
       "ENOTDIR", "ENOTDIR: not a directory, rmdir '" + d + "file'", "-20"},
      {"rm dir", [&] { return call(op_fs_rm, {OpValue(d + "dir"), OpValue(false), OpValue(false)}); }, "Error",
       "ERR_FS_EISDIR", "Path is a directory: rm returned EISDIR (is a directory) " + d + "dir", "21"},
      {"rm missing", [&] { return call(op_fs_rm, {OpValue(d + "nope"), OpValue(true), OpValue(false)}); },
       "Error", "ENOENT", "ENOENT: no such file or directory, lstat '" + d + "nope'", "-2"},
      {"unlink dir", [&] { return call(op_fs_unlink, {OpValue(d + "dir")}); }, "Error", "EISDIR",
       "EISDIR: illegal operation on a directory, unlink '" + d + "dir'", "-21"},
      {"rename missing", [&] { return call(op_fs_rename, {OpValue(d + "nope"), OpValue(d + "b")}); }, "Error",
       "ENOENT", "ENOENT: no such file or directory, rename '" + d + "nope' -> '" + d + "b'", "-2"},
      {"copy exclusive",
       [&] { return call(op_fs_copy_file, {OpValue(d + "file"), OpValue(d + "ro"), OpValue(1)}); }, "Error",
       "EEXIST", "EEXIST: file already exists, copyfile '" + d + "file' -> '" + d + "ro'", "-17"},
      {"copy dir", [&] { return call(op_fs_copy_file, {OpValue(d + "dir"), OpValue(d + "c")}); }, "Error",
       "EISDIR", "EISDIR: illegal operation on a directory, copyfile '" + d + "dir' -> '" + d + "c'", "-21"},
      {"symlink taken", [&] { return call(op_fs_symlink, {OpValue("target"), OpValue(d + "file")}); }, "Error",
       "EEXIST", "EEXIST: file already exists, symlink 'target' -> '" + d + "file'", "-17"},
      {"readlink file", [&] { return call(op_fs_readlink, {OpValue(d + "file")}); }, "Error", "EINVAL",
       "EINVAL: invalid argument, readlink '" + d + "file'", "-22"},
      {"realpath missing", [&] { return call(op_fs_realpath, {OpValue(d + "nope")}); }, "Error", "ENOENT",
       "ENOENT: no such file or directory, realpath '" + d + "nope'", "-2"},
      {"chmod missing", [&] { return call(op_fs_chmod, {OpValue(d + "nope"), OpValue(0644)}); }, "Error",
       "ENOENT", "ENOENT: no such file or directory, chmod '" + d + "nope'", "-2"},
      {"chmod mode type", [&] { return call(op_fs_chmod, {OpValue(d + "file"), OpValue(Json())}); },
       "TypeError", "ERR_INVALID_ARG_TYPE", "The \"mode\" argument must be of type number", nullptr},
      {"truncate missing", [&] { return call(op_fs_truncate, {OpValue(d + "nope")}); }, "Error", "ENOENT",
       "ENOENT: no such file or directory, open '" + d + "nope'", "-2"},
      {"utimes missing", [&] { return call(op_fs_utimes, {OpValue(d + "nope"), OpValue(1), OpValue(1)}); },
       "Error", "ENOENT", "ENOENT: no such file or directory, utime '" + d + "nope'", "-2"},
      {"access missing", [&] { return call(op_fs_access, {OpValue(d + "nope")}); }, "Error", "ENOENT",
       "ENOENT: no such file or directory, access '" + d + "nope'", "-2"},
      {"mkdtemp missing parent", [&] { return call(op_fs_mkdtemp, {OpValue(d + "no/t-")}); }, "Error",
       "ENOENT", "ENOENT: no such file or directory, mkdtemp '" + d + "no/t-XXXXXX'", "-2"},
  };
  // ASSERT_FALSE stops at the first case that unexpectedly succeeds, since the following lines
  // read r.error().
  for (const auto& c : cases) {
    auto r = c.run();
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error().cls, c.cls) << c.what;
    EXPECT_EQ(prop(r.error(), "code"), c.code) << c.what;
    EXPECT_EQ(r.error().message, c.message) << c.what;
    // Argument-type errors have nullptr here, so their errno is not compared.
    if (c.errno_value) {
      EXPECT_EQ(prop(r.error(), "errno"), c.errno_value) << c.what;
    }
  }
  // Two-path errors carry the second path as `dest`.
  auto r = call(op_fs_rename, {OpValue(d + "nope"), OpValue(d + "b")});
  // The first path goes in path and the second in dest, and syscall holds the system call name.
  EXPECT_EQ(prop(r.error(), "path"), d + "nope");
  EXPECT_EQ(prop(r.error(), "dest"), d + "b");
  EXPECT_EQ(prop(r.error(), "syscall"), "rename");
  // None of the failures changed anything.
  EXPECT_EQ(read("file"), "x");
  EXPECT_EQ(read("ro"), "x");
  EXPECT_FALSE(exists("no"));
  EXPECT_FALSE(exists("c"));
  EXPECT_TRUE(exists("dir/inner"));
}

// When stat gets false as its third argument, it returns an empty value for a missing path, while
// ENOTDIR still fails, as Errors shows. rm with its third argument true does the same for a
// missing path. exists answers false, instead of failing, for a missing file, a non-string path
// and a path containing a NUL byte.
TEST_F(FsOps, QuietResults) {
  write("f", "x");
  EXPECT_EQ(*call(op_fs_stat, {OpValue(at("nope")), OpValue(false), OpValue(false)}), OpValue());
  EXPECT_EQ(*call(op_fs_rm, {OpValue(at("nope")), OpValue(false), OpValue(true)}), OpValue());
  EXPECT_EQ(*call(op_fs_exists, {OpValue(at("f"))}), OpValue(true));
  EXPECT_EQ(*call(op_fs_exists, {OpValue(at("nope"))}), OpValue(false));
  EXPECT_EQ(*call(op_fs_exists, {OpValue(3)}), OpValue(false));
  EXPECT_EQ(*call(op_fs_exists, {OpValue(at("f") + std::string("\0", 1))}), OpValue(false));
}

TEST_F(FsOps, WholeFiles) {
  struct Case {
    const char* before;  // nullptr: no file
    const char* flag;
    const char* data;
    const char* after;
  };
  const Case cases[] = {
      {nullptr, "w", "new", "new"},      {"longer old", "w", "short", "short"}, {"old", "r", "xy", "xy"},
      {"old", "a", "+1", "old+1"},       {nullptr, "a", "a1", "a1"},           {nullptr, "wx", "x", "x"},
      {"long content", "w", "", ""},
  };
  int i = 0;
  for (const auto& c : cases) {
    // Each case gets its own file w0, w1, ..., so cases cannot see each other's leftovers.
    std::string name = "w" + std::to_string(i++);
    if (c.before) write(name, c.before);
    // Arguments are path, data and flag. The final case shows that w with empty data still empties
    // a long file.
    ASSERT_TRUE(call(op_fs_write_file, {OpValue(at(name)), OpValue(c.data), OpValue(c.flag)})) << name;
    EXPECT_EQ(read(name), c.after) << name;
    EXPECT_EQ(text_of(call(op_fs_read_file, {OpValue(at(name))})), c.after) << name;
  }
  // Bytes are written unchanged; a mode is honoured for a file the write creates.
  ASSERT_TRUE(call(op_fs_write_file, {OpValue(at("bin")), OpValue(Bytes{0, 255, 10}), OpValue("w"), OpValue(0600)}));
  // The zero byte survives, so data is not cut at the first NUL.
  EXPECT_EQ(read("bin"), std::string("\0\xff\n", 3));
  struct stat st {};
  ::stat(at("bin").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Truncate cuts or grows with zeros; without a length it empties the file.
  write("t", "abcdef");
  // Six bytes are cut down to 2, then grown to 4, so the file holds ab followed by two NUL bytes.
  ASSERT_TRUE(call(op_fs_truncate, {OpValue(at("t")), OpValue(2)}));
  EXPECT_EQ(read("t"), "ab");
  ASSERT_TRUE(call(op_fs_truncate, {OpValue(at("t")), OpValue(4)}));
  EXPECT_EQ(read("t"), std::string("ab\0\0", 4));
  ASSERT_TRUE(call(op_fs_truncate, {OpValue(at("t"))}));
  EXPECT_EQ(read("t"), "");
}

// A write that cannot complete leaves no partial file: a new file is removed again, an existing one keeps
// its content, and an appended one its old length.
TEST_F(FsOps, FailedWriteLeavesNothingBehind) {
  write("old", "old content");
  write("app", "base");
  // The current limit is saved so it can be restored around the setup write and at the end.
  rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Going over RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignoring it
  // makes the write fail with EFBIG instead, which the ops must report.
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // 4096 bytes is below the 10000-byte payload, so each write here hits the limit part way
  // through.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string big(10000, 'z');
  auto fresh = call(op_fs_write_file, {OpValue(at("fresh")), OpValue(big)});
  auto over = call(op_fs_write_file, {OpValue(at("old")), OpValue(big)});
  auto append = call(op_fs_write_file, {OpValue(at("app")), OpValue(big), OpValue("a")});
  // src is created under the limit but filled with the limit lifted, so only the copy itself runs
  // limited.
  write("src", "");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  write("src", big);
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto copy = call(op_fs_copy_file, {OpValue(at("src")), OpValue(at("copy"))});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  // All four must fail with code EFBIG and the negated system number as errno.
  for (const auto* r : {&fresh, &over, &append, &copy}) {
    ASSERT_FALSE(*r);
    EXPECT_EQ(prop(r->error(), "code"), "EFBIG");
    EXPECT_EQ(prop(r->error(), "errno"), std::to_string(-EFBIG));
  }
  // The fresh write reports the write call that failed, while the copy reports copyfile as a
  // whole.
  EXPECT_EQ(prop(fresh.error(), "syscall"), "write");
  EXPECT_EQ(prop(copy.error(), "syscall"), "copyfile");
  // fresh and copy must not exist, old must keep all eleven bytes, and app must keep its four.
  EXPECT_FALSE(exists("fresh"));
  EXPECT_EQ(read("old"), "old content");
  EXPECT_EQ(read("app"), "base");
  EXPECT_FALSE(exists("copy"));
}

// Stats through a symbolic link to a 513-byte file that has a second hard link, and compares
// fields with what stat(2) gives for the target.
TEST_F(FsOps, StatRecordComesFromTheSystem) {
  write("f", std::string(513, 'a'));
  ::chmod(at("f").c_str(), 0640);
  ::link(at("f").c_str(), at("hard").c_str());
  ::symlink("f", at("link").c_str());
  struct stat st {};
  ::stat(at("f").c_str(), &st);
  auto r = call(op_fs_stat, {OpValue(at("link")), OpValue(false)});
  ASSERT_TRUE(r);
  const Json& rec = r->json();
  std::vector<std::string> keys;
  // The record must hold exactly these fourteen keys, in this alphabetical order.
  for (const auto& [k, v] : rec.as_object()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"atimeMs", "birthtimeMs", "blksize", "blocks", "ctimeMs", "dev", "gid",
                                            "ino", "mode", "mtimeMs", "nlink", "rdev", "size", "uid"}));
  // mode carries the file-type bits as well as the permissions. nlink is 2 because of the hard
  // link made above.
  EXPECT_EQ(*rec.find("mode"), Json(static_cast<unsigned>(S_IFREG | 0640)));
  EXPECT_EQ(*rec.find("size"), Json(513));
  EXPECT_EQ(*rec.find("nlink"), Json(2));
  EXPECT_EQ(*rec.find("ino"), Json(static_cast<unsigned long>(st.st_ino)));
  EXPECT_EQ(*rec.find("dev"), Json(static_cast<unsigned long>(st.st_dev)));
  EXPECT_EQ(*rec.find("uid"), Json(static_cast<unsigned>(st.st_uid)));
  EXPECT_EQ(*rec.find("blocks"), Json(static_cast<unsigned long>(st.st_blocks)));
  // Times are milliseconds as doubles: seconds plus nanoseconds over 1e9, times 1000. For example,
  // 10 s and 500000000 ns give 10500.
  EXPECT_EQ(*rec.find("mtimeMs"),
            Json((static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9) * 1000));
  // With true as the second argument the link itself is described, not its target.
  auto l = call(op_fs_stat, {OpValue(at("link")), OpValue(true)});
  EXPECT_EQ(l->json().find("mode")->as_double(), static_cast<double>(S_IFLNK | 0777));
  ::mkdir(at("d").c_str(), 0750);
  auto dir = call(op_fs_stat, {OpValue(at("d")), OpValue(false)});
  EXPECT_EQ(dir->json().find("mode")->as_double(), static_cast<double>(S_IFDIR | 0750));
}

TEST_F(FsOps, PermissionsAndTimes) {
  write("f", "x");
  ASSERT_TRUE(call(op_fs_chmod, {OpValue(at("f")), OpValue(0755)}));
  struct stat st {};
  ::stat(at("f").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_TRUE(call(op_fs_access, {OpValue(at("f")), OpValue(1)}));  // X_OK now holds
  ASSERT_TRUE(call(op_fs_chmod, {OpValue(at("f")), OpValue(0444)}));
  // These numbers are access(2) modes: 4 is R_OK and 2 is W_OK. After chmod 0444 only reading is
  // allowed.
  EXPECT_TRUE(call(op_fs_access, {OpValue(at("f")), OpValue(4)}));
  auto w = call(op_fs_access, {OpValue(at("f")), OpValue(2)});
  if (::geteuid() != 0) {
    ASSERT_FALSE(w);  // root may write anyway, as the system says
    EXPECT_EQ(prop(w.error(), "code"), "EACCES");
    EXPECT_EQ(w.error().message, "EACCES: permission denied, access '" + at("f") + "'");
  }
  // Fractional seconds become nanoseconds: 1.5 sets mtime to 1 s and 500000000 ns, while 0 puts
  // atime at the epoch.
  ASSERT_TRUE(call(op_fs_utimes, {OpValue(at("f")), OpValue(0), OpValue(1.5)}));
  ::stat(at("f").c_str(), &st);
  EXPECT_EQ(st.st_atim.tv_sec, 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
  // Negative times count as 0; absurd ones must not bring the process down.
  EXPECT_TRUE(call(op_fs_utimes, {OpValue(at("f")), OpValue(-5), OpValue(3)}));
  (void)call(op_fs_utimes, {OpValue(at("f")), OpValue(1e300), OpValue(1e300)});
}

TEST_F(FsOps, Directories) {
  // mkdir -p returns the first directory it made, as an absolute path.
  ::mkdir(at("a").c_str(), 0755);
  // a already exists, so b is the first directory made for a/b/c/d. A second call finds everything
  // present and returns an empty value.
  EXPECT_EQ(*call(op_fs_mkdir, {OpValue(at("a/b/c/d")), OpValue(true)}), OpValue(at("a/b")));
  EXPECT_EQ(*call(op_fs_mkdir, {OpValue(at("a/b/c")), OpValue(true)}), OpValue());
  // Dot components, doubled slashes and the trailing slash are dropped, so x and y are made and
  // a/x is returned.
  EXPECT_EQ(*call(op_fs_mkdir, {OpValue(at("a/./x//y/")), OpValue(true)}), OpValue(at("a/x")));
  EXPECT_TRUE(exists("a/x/y"));

  ::mkdir(at("r").c_str(), 0755);
  // Each parent directory is made first. The mkdir result is ignored, so an existing parent does
  // no harm.
  for (const char* f : {"b", "A", "a", "sub/x", "sub/deep/y", "sub2/z"}) {
    std::string p = at(std::string("r/") + f);
    ::mkdir(p.substr(0, p.rfind('/')).c_str(), 0755);
    write(std::string("r/") + f, "");
  }
  ::symlink("sub", at("r/link").c_str());
  auto names = [&](bool recursive) {
    auto r = call(op_fs_readdir, {OpValue(at("r")), OpValue(false), OpValue(recursive)});
    std::vector<std::string> out;
    for (const auto& j : r->json().as_array()) out.push_back(j.as_string());
    return out;
  };
  // Names sort by byte value, so A comes before a, and link is listed as itself.
  EXPECT_EQ(names(false), (std::vector<std::string>{"A", "a", "b", "link", "sub", "sub2"}));
  // Each directory's entries are listed together, then its subdirectories are walked in turn
  // before the next sibling. So sub/deep/y comes before sub2/z, and the link to sub is never
  // descended into.
  EXPECT_EQ(names(true), (std::vector<std::string>{"A", "a", "b", "link", "sub", "sub2", "sub/deep", "sub/x",
                                                   "sub/deep/y", "sub2/z"}));
  // Typed entries carry parentPath, name and a numeric type: here 1 for files, 2 for directories
  // and 3 for the link. The top-level parentPath keeps the trailing slash given in r/.
  auto typed = call(op_fs_readdir, {OpValue(at("r/")), OpValue(true), OpValue(true)});
  std::vector<std::string> shown;
  for (const auto& j : typed->json().as_array()) {
    // Cutting off the temporary directory prefix keeps the expected strings fixed from run to run.
    shown.push_back(j.find("parentPath")->as_string().substr(dir_.size()) + "|" + j.find("name")->as_string() +
                    "|" + j.find("type")->dump());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"/r/|A|1", "/r/|a|1", "/r/|b|1", "/r/|link|3", "/r/|sub|2",
                                             "/r/|sub2|2", "/r/sub|deep|2", "/r/sub|x|1", "/r/sub/deep|y|1",
                                             "/r/sub2|z|1"}));

  // Removing a tree removes links, never what they point to.
  ::mkdir(at("keep").c_str(), 0755);
  write("keep/precious", "1");
  ::symlink(at("keep").c_str(), at("r/sub/out").c_str());
  ASSERT_TRUE(call(op_fs_rm, {OpValue(at("r")), OpValue(true), OpValue(false)}));
  EXPECT_FALSE(exists("r"));
  EXPECT_EQ(read("keep/precious"), "1");
  // With true as the second argument, rmdir removes the whole a tree built above.
  ASSERT_TRUE(call(op_fs_rmdir, {OpValue(at("a")), OpValue(true)}));
  EXPECT_FALSE(exists("a"));

  // The returned path is the prefix plus six characters, and the directory is created with mode
  // 0700.
  auto t = call(op_fs_mkdtemp, {OpValue(at("tmp-"))});
  ASSERT_TRUE(t);
  EXPECT_TRUE(std::regex_match(t->json().as_string(), std::regex(".*/tmp-[a-zA-Z0-9]{6}")));
  struct stat st {};
  ::stat(t->json().as_string().c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The byte is taken modulo 62 over a table starting at a and ending at 9. So 62 wraps back to a,
  // and 255 mod 62 = 7 gives h.
  EXPECT_EQ(mkdtemp_char(0), 'a');
  EXPECT_EQ(mkdtemp_char(61), '9');
  EXPECT_EQ(mkdtemp_char(62), 'a');
  EXPECT_EQ(mkdtemp_char(255), 'h');
}

TEST_F(FsOps, LinksRenameCopy) {
  write("f", "data");
  ::chmod(at("f").c_str(), 0750);
  ASSERT_TRUE(call(op_fs_symlink, {OpValue("f"), OpValue(at("l"))}));
  // readlink returns the stored text f as given, relative and unresolved.
  EXPECT_EQ(*call(op_fs_readlink, {OpValue(at("l"))}), OpValue("f"));
  char real[PATH_MAX];
  ASSERT_NE(::realpath(at("f").c_str(), real), nullptr);
  // realpath resolves the link to the canonical absolute path of f, compared here with the C
  // library's own result.
  EXPECT_EQ(*call(op_fs_realpath, {OpValue(at("l"))}), OpValue(std::string(real)));

  ASSERT_TRUE(call(op_fs_copy_file, {OpValue(at("f")), OpValue(at("c"))}));
  EXPECT_EQ(read("c"), "data");
  struct stat st {};
  ::stat(at("c").c_str(), &st);
  // The copy carries the source's permission bits 0750.
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  write("c", "much longer old content");
  // Copying onto a longer existing file replaces it completely, leaving no tail of the old
  // content.
  ASSERT_TRUE(call(op_fs_copy_file, {OpValue(at("f")), OpValue(at("c"))}));
  EXPECT_EQ(read("c"), "data");
  // A copy onto itself (here through a link) keeps the content.
  ASSERT_TRUE(call(op_fs_copy_file, {OpValue(at("f")), OpValue(at("l"))}));
  EXPECT_EQ(read("f"), "data");

  // rename replaces the existing f with c.
  ASSERT_TRUE(call(op_fs_rename, {OpValue(at("c")), OpValue(at("f"))}));
  EXPECT_FALSE(exists("c"));
  ASSERT_TRUE(call(op_fs_unlink, {OpValue(at("l"))}));
  EXPECT_FALSE(exists("l"));
}

}  // namespace
}  // namespace zelk::api::fs
