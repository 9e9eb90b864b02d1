// The path operations. Each runs unchanged on the JavaScript thread (the synchronous op) or on a pool
// thread (its "_async" twin), so none of them may touch OpState or keep state of its own.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "api/fs/fs_ops.h"
#include "api/fs/fs_util.h"
#include "core/utf8.h"
#include "platform/fs_stat.h"
#include "platform/sys_stdio.h"

namespace zelk::api::fs {

using detail::has_nul;
using detail::optional_number;

namespace {

// Alphabet for mkdtemp names, 62 characters; mkdtemp_char takes a random byte modulo its size, so
// byte 200 gives 200 % 62 = 14, the letter 'o'.
constexpr std::string_view kTempChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// 64 KiB: the growth step for reads of unknown length and the buffer size for the plain read/write
// copy.
constexpr std::size_t kChunk = 65536;

// Turns an errno value into the op's I/O error, naming the syscall and the path it was given.
std::unexpected<OpError> fail(int err, std::string_view syscall, std::string_view path) {
  return std::unexpected(OpError::io(err, syscall, path));
}

std::unexpected<OpError> invalid_path(std::string_view syscall, std::string_view path) {
  return std::unexpected(OpError::io_condition("EINVAL", syscall, path));
}

// Optional mode argument: a number is passed through to_unsigned (bounded by UINT32_MAX) and
// masked to 07777, so 0100644 becomes 0644; a missing or non-number argument yields `fallback`.
mode_t mode_arg(OpArgs args, std::size_t i, mode_t fallback) {
  if (auto m = optional_number(args, i)) return static_cast<mode_t>(to_unsigned(*m, UINT32_MAX) & 07777);
  return fallback;
}

// Every descriptor gets O_CLOEXEC, and an open interrupted by a signal is retried; any other
// failure returns -1 with errno left for the caller.
int open_retry(const char* path, int flags, mode_t mode = 0) {
  for (;;) {
    int fd = ::open(path, flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// Reads a descriptor to its end. A regular file of known size is read into one buffer of that size;
// anything else (pipes, devices, files that report size 0) in chunks. Returns the bytes or an errno value.
std::expected<Bytes, int> read_to_end(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(errno);
  Bytes out;
  try {
    // A size of 0 is not trusted (procfs-style files report 0 yet have content), so only a
    // positive size takes the one-buffer path.
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
      out.resize(static_cast<std::size_t>(st.st_size));
      std::size_t got = 0;
      while (got < out.size()) {
        // read_some reports failure as a negative errno value, which is negated back below.
        long n = detail::read_some(fd, out.data() + got, out.size() - got);
        if (n < 0) return std::unexpected(static_cast<int>(-n));
        // The file shrank after fstat; the buffer is cut to what was actually read at the resize
        // below.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
      }
      out.resize(got);
      return out;
    }
    std::size_t got = 0;
    for (;;) {
      // The buffer always keeps one free chunk past the data; a 100000-byte pipe grows it to
      // 65536, then 131072, and the final resize trims it to 100000.
      out.resize(got + kChunk);
      long n = detail::read_some(fd, out.data() + got, kChunk);
      if (n < 0) return std::unexpected(static_cast<int>(-n));
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
  } catch (const std::bad_alloc&) {
    return std::unexpected(ENOMEM);
  } catch (const std::length_error&) {
    return std::unexpected(EFBIG);
  }
}

// Copies the rest of `in` to `out`: in-kernel copies first, plain reads and writes where those are not
// available between the two files. Returns the byte count or an errno value.
std::expected<std::uint64_t, int> copy_contents(int in, int out) {
  std::uint64_t total = 0;
  bool kernel_copy = true;
  bool try_sendfile = true;
  while (kernel_copy) {
    // Null offsets make the kernel read and advance each descriptor's own file position, so a
    // later fallback resumes from where this stopped; each call asks for up to 1 GiB.
    ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n > 0) {
      total += static_cast<std::uint64_t>(n);
      continue;
    }
    // Zero bytes copied means `in` is at its end.
    if (n == 0) return total;
    if (errno == EINTR) continue;
    // Falling back is allowed only before any byte has moved; once data has been copied, the same
    // errors are returned as real failures.
    if (total == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                       errno == EBADF || errno == EPERM)) {
      kernel_copy = false;
      break;
    }
    return std::unexpected(errno);
  }
  // Reached only with total still 0, since copy_file_range either finished, failed outright, or
  // gave up before copying anything.
  while (try_sendfile) {
    ssize_t n = ::sendfile(out, in, nullptr, 1 << 30);
    if (n > 0) {
      total += static_cast<std::uint64_t>(n);
      continue;
    }
    if (n == 0) return total;
    if (errno == EINTR) continue;
    // As above, sendfile is abandoned only if its first call cannot work on these descriptors.
    if (total == 0 && (errno == EINVAL || errno == ENOSYS)) {
      try_sendfile = false;
      break;
    }
    return std::unexpected(errno);
  }
  // Last resort: plain reads and writes; write_all returns 0 or an errno value.
  std::vector<std::uint8_t> buf(kChunk);
  for (;;) {
    long n = detail::read_some(in, buf.data(), buf.size());
    if (n < 0) return std::unexpected(static_cast<int>(-n));
    if (n == 0) return total;
    if (int err = detail::write_all(out, buf.data(), static_cast<std::size_t>(n)); err != 0) {
      return std::unexpected(err);
    }
    total += static_cast<std::uint64_t>(n);
  }
}

// Removes "." components, repeated slashes and trailing slashes; ".." stays, since a link may sit before it.
std::string tidy_absolute(const std::string& path) {
  std::string out;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string_view part(path.data() + i, j - i);
    if (!part.empty() && part != ".") {
      out += '/';
      out += part;
    }
    i = j + 1;
  }
  return out.empty() ? "/" : out;
}

// "/a/b" gives "/a"; "/a" and a name without any slash both give "/".
std::string parent_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

OpResult mkdir_recursive(const std::string& path, mode_t mode) {
  std::string abs = path;
  // A relative path is made absolute from the working directory; if getcwd fails it stays relative
  // and the walk below stops at its first component.
  if (!path.empty() && path[0] != '/') {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) != nullptr) abs = std::string(buf) + "/" + path;
  }
  if (!abs.empty() && abs[0] == '/') abs = tidy_absolute(abs);

  // The missing ancestors, nearest the root last.
  std::vector<std::string> missing;
  std::string cur = abs;
  struct stat st {};
  bool found = false;
  // Walks upward with stat until an ancestor exists, so `missing` holds the deepest path first;
  // for "/a/b/c" under an existing "/a" it becomes ["/a/b/c", "/a/b"].
  for (;;) {
    if (::stat(cur.c_str(), &st) == 0) {
      found = true;
      break;
    }
    // Anything but a plain gap (a file on the way, no permission) is left for mkdir itself to report.
    if (errno != ENOENT) break;
    missing.push_back(cur);
    // Stop at the root, or at a relative name with no parent left to try.
    if (cur == "/" || cur.find('/') == std::string::npos) break;
    cur = parent_of(cur);
  }
  // Nothing missing: either the path itself exists, or stat failed for a reason other than ENOENT
  // and mkdir is called only to obtain its error.
  if (missing.empty()) {
    if (found) {
      if (S_ISDIR(st.st_mode)) return OpValue();
      return fail(EEXIST, "mkdir", path);
    }
    if (::mkdir(abs.c_str(), mode) != 0) return fail(errno, "mkdir", path);
    return OpValue(utf8_lossy(abs));
  }
  // Created from the root outward; each directory's parent exists when its turn comes.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), mode) == 0) continue;
    int err = errno;
    if (err == EEXIST && ::stat(it->c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;  // made by someone else in the meantime
      // Only the requested path itself (the first element, which the reverse walk reaches last)
      // reports EEXIST; a non-directory ancestor reports ENOTDIR.
      err = std::next(it) == missing.rend() ? EEXIST : ENOTDIR;
    }
    return fail(err, "mkdir", path);
  }
  // The result is the first directory created, nearest the root: "/a/b" in the example above.
  return OpValue(utf8_lossy(missing.back()));
}

// One listing entry: the raw name bytes and a type code from entry_type or type_of_mode.
struct DirEntry {
  std::string name;
  int type;
};

// Node's directory entry type codes.
int entry_type(unsigned char d_type) {
  switch (d_type) {
    case DT_REG:
      return 1;
    case DT_DIR:
      return 2;
    case DT_LNK:
      return 3;
    case DT_FIFO:
      return 4;
    case DT_SOCK:
      return 5;
    case DT_CHR:
      return 6;
    case DT_BLK:
      return 7;
    default:
      return 0;
  }
}

// Modes matching none of these count as a regular file, so the result is never 0.
int type_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return 1;
  if (S_ISDIR(mode)) return 2;
  if (S_ISLNK(mode)) return 3;
  if (S_ISFIFO(mode)) return 4;
  if (S_ISSOCK(mode)) return 5;
  if (S_ISCHR(mode)) return 6;
  if (S_ISBLK(mode)) return 7;
  return 1;
}

// One directory's entries sorted by the bytes of their names; entries whose type cannot be read are
// skipped. Returns an errno value on failure.
std::expected<std::vector<DirEntry>, int> list_dir(const std::string& path) {
  // O_DIRECTORY makes a non-directory fail here with ENOTDIR.
  int fd = open_retry(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return std::unexpected(errno);
  // On success the DIR owns fd, and closedir below closes it; on failure fd must be closed by
  // hand.
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    int err = errno;
    ::close(fd);
    return std::unexpected(err);
  }
  std::vector<DirEntry> out;
  for (;;) {
    // Cleared before each readdir so that a null result with errno still 0 means the end, not an
    // error.
    errno = 0;
    dirent* e = ::readdir(dir);
    if (e == nullptr) break;
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    int type = entry_type(e->d_type);
    if (type == 0) {
      struct stat st {};
      // fd is still valid while `dir` is open; an entry removed since it was listed is skipped.
      if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = type_of_mode(st.st_mode);
    }
    out.push_back({std::string(n), type});
  }
  // Saved before closedir, which may overwrite errno.
  int err = errno;
  ::closedir(dir);
  if (err != 0) return std::unexpected(err);
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

// Collects one readdir call's results into `out` across the recursion; `root` refers to the
// caller's string, which must outlive the walk.
struct ReaddirWalk {
  const std::string& root;  // the path given to the op
  bool with_types;
  bool recursive;
  JsonArray out;

  // `dir` is the path opened on disk and `rel` the same directory relative to root ("" at the
  // top); any failure is reported against root rather than the subdirectory.
  std::expected<void, OpError> list(const std::string& dir, const std::string& rel) {
    auto entries = list_dir(dir);
    if (!entries) return std::unexpected(OpError::io(entries.error(), "scandir", root));
    for (const DirEntry& e : *entries) {
      if (!with_types) {
        // Without types, entries are names relative to root, such as "sub/file.txt".
        out.emplace_back(utf8_lossy(rel.empty() ? e.name : rel + "/" + e.name));
        continue;
      }
      JsonObject rec;
      rec["name"] = Json(utf8_lossy(e.name));
      // Top-level entries carry root exactly as given; deeper ones carry root without trailing
      // slashes plus `rel`, so root "/tmp/x/" and rel "a" give "/tmp/x/a".
      rec["parentPath"] = Json(rel.empty() ? root : utf8_lossy(trimmed_root() + "/" + rel));
      rec["type"] = Json(e.type);
      out.emplace_back(std::move(rec));
    }
    if (!recursive) return {};
    // Second pass: all of a directory's entries come before those of its subdirectories, which are
    // then visited in sorted order.
    for (const DirEntry& e : *entries) {
      // Only type 2 is entered, so symbolic links to directories are listed but not followed.
      if (e.type != 2) continue;
      auto r = list(dir + "/" + e.name, rel.empty() ? e.name : rel + "/" + e.name);
      if (!r) return r;
    }
    return {};
  }

  // "/tmp/x//" gives "/tmp/x"; a root made only of slashes gives "", so the parentPath above still
  // starts with "/".
  std::string trimmed_root() const {
    std::size_t end = root.find_last_not_of('/');
    return end == std::string::npos ? std::string() : root.substr(0, end + 1);
  }
};

}  // namespace

namespace detail {

// Seconds since 1970 as a timespec; negative times count as 0 and times beyond what the type holds are
// clamped, so no value can end the process.
timespec to_timespec(double seconds) {
  // The negated comparison also catches NaN, which compares false with everything.
  if (!(seconds > 0)) return {0, 0};
  // Just under the largest int64_t (about 9.223e18), so the conversion to time_t stays defined.
  constexpr double kMax = 9.2e18;
  if (seconds >= kMax) return {static_cast<time_t>(kMax), 0};
  double whole = std::floor(seconds);
  // 1.5 seconds gives {1, 500000000}.
  auto nanos = static_cast<long>((seconds - whole) * 1e9);
  // Guards against rounding ever yielding a full second of nanoseconds.
  if (nanos > 999999999) nanos = 999999999;
  return {static_cast<time_t>(whole), nanos};
}

}  // namespace detail

using detail::to_timespec;

char mkdtemp_char(std::uint8_t byte) { return kTempChars[byte % kTempChars.size()]; }

// Takes a path string, or the number 0 for standard input; returns the whole content as bytes.
OpResult op_fs_read_file(OpState&, OpArgs args) {
  // Descriptor 0 reads standard input to its end: the usual way to take piped input.
  if (const OpValue& a = arg_at(args, 0); a.is_json() && a.json().is_number() && a.json().as_double() == 0) {
    auto all = platform::read_stdin_all();
    if (!all) return std::unexpected(OpError::io(all.error(), "read"));
    return OpValue(Bytes(std::move(*all)));
  }
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  if (has_nul(*path)) return invalid_path("open", *path);
  int fd = open_retry(path->c_str(), O_RDONLY);
  if (fd < 0) return fail(errno, "open", *path);
  // From here the descriptor is closed on every return.
  OwnedFd owned(fd);
  auto bytes = read_to_end(fd);
  // A folder opens but cannot be read: like Node, the failure is the read's (EISDIR, read, no path).
  if (!bytes) return std::unexpected(OpError::io(bytes.error(), "read"));
  return OpValue(std::move(*bytes));
}

// Arguments: path, data, optional flag string (default "w") and optional mode (default 0666).
OpResult op_fs_write_file(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  auto data = bytes_arg(args, 1, "data");
  if (!data) return std::unexpected(data.error());
  std::string flag = optional_string_arg(args, 2).value_or("w");
  if (has_nul(*path)) return invalid_path("open", *path);
  detail::WholeFileWriter::Options options;
  // Flags starting with 'a' ("a", "a+", "ax") append; an 'x' anywhere ("wx", "ax") requires a new
  // file.
  options.append = !flag.empty() && flag[0] == 'a';
  options.exclusive = flag.find('x') != std::string::npos;
  options.mode = mode_arg(args, 3, 0666);
  options.size = data->size();
  // The writer opens without truncating; on failure `opening` tells whether open itself failed or
  // a later size check did.
  auto writer = detail::WholeFileWriter::open(*path, options);
  if (!writer) return fail(writer.error().err, writer.error().opening ? "open" : "write", *path);
  if (int err = detail::write_all(writer->fd(), data->data(), data->size()); err != 0) {
    // abort removes a new file, cuts an appended file back to its old size, or empties an
    // overwritten one.
    writer->abort();
    return fail(err, "write", *path);
  }
  // commit trims old content past the written length (10 old bytes, 4 written: cut to 4) and
  // closes the descriptor.
  if (int err = writer->commit(data->size()); err != 0) return fail(err, "write", *path);
  return OpValue();
}

OpResult op_fs_stat(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  // Argument 1 true means lstat: a link is described, not its target.
  const bool lstat = bool_arg(args, 1);
  const OpValue& throw_arg = arg_at(args, 2);
  // Only an explicit false as argument 2 turns a missing path into an empty result; any other
  // value, or none, throws.
  const bool quiet_missing = throw_arg.is_json() && throw_arg.json().is_bool() && !throw_arg.json().as_bool();
  const char* syscall = lstat ? "lstat" : "stat";
  if (has_nul(*path)) return invalid_path(syscall, *path);
  auto st = platform::stat_path(*path, !lstat);
  if (!st) {
    if (st.error() == ENOENT && quiet_missing) return OpValue();
    return fail(st.error(), syscall, *path);
  }
  return detail::stat_record(*st);
}

// Never fails: a missing or non-string argument, a NUL or any stat error gives false.
OpResult op_fs_exists(OpState&, OpArgs args) {
  auto path = optional_string_arg(args, 0);
  if (!path || has_nul(*path)) return OpValue(false);
  struct stat st {};
  // stat follows links, so a dangling link reports false.
  return OpValue(::stat(path->c_str(), &st) == 0);
}

OpResult op_fs_access(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  int mode = F_OK;
  // Masked to the R_OK|W_OK|X_OK bits (4|2|1); without a number only existence is checked.
  if (auto m = optional_number(args, 1)) mode = static_cast<int>(to_unsigned(*m, UINT32_MAX) & 7);
  if (has_nul(*path)) return invalid_path("access", *path);
  if (::access(path->c_str(), mode) != 0) return fail(errno, "access", *path);
  return OpValue();
}

// Arguments: path, recursive flag, mode (default 0777); the recursive form returns the first
// directory created, or nothing if none was.
OpResult op_fs_mkdir(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  const bool recursive = bool_arg(args, 1);
  const mode_t mode = mode_arg(args, 2, 0777);
  if (has_nul(*path)) return invalid_path("mkdir", *path);
  if (recursive) return mkdir_recursive(*path, mode);
  if (::mkdir(path->c_str(), mode) != 0) return fail(errno, "mkdir", *path);
  return OpValue();
}

OpResult op_fs_readdir(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  if (has_nul(*path)) return invalid_path("scandir", *path);
  // Argument 1 asks for typed records, argument 2 for a recursive listing.
  ReaddirWalk walk{*path, bool_arg(args, 1), bool_arg(args, 2), {}};
  if (auto r = walk.list(*path, ""); !r) return std::unexpected(std::move(r.error()));
  return OpValue(std::move(walk.out));
}

OpResult op_fs_rm(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  const bool recursive = bool_arg(args, 1);
  const bool force = bool_arg(args, 2);
  // lstat is used so a link is removed itself, never what it points to.
  if (has_nul(*path)) return invalid_path("lstat", *path);
  struct stat st {};
  if (::lstat(path->c_str(), &st) != 0) {
    // force ignores only a missing path; any other error still throws.
    if (errno == ENOENT && force) return OpValue();
    return fail(errno, "lstat", *path);
  }
  if (!S_ISDIR(st.st_mode)) {
    if (::unlink(path->c_str()) != 0) return fail(errno, "rm", *path);
    return OpValue();
  }
  if (!recursive) {
    // Shaped like Node's ERR_FS_EISDIR error, with code, errno, syscall and path set by hand.
    OpError e = OpError::make("Error", "Path is a directory: rm returned EISDIR (is a directory) " + *path);
    e.props["code"] = Json("ERR_FS_EISDIR");
    e.props["errno"] = Json(EISDIR);
    e.props["syscall"] = Json("rm");
    e.props["path"] = Json(*path);
    return std::unexpected(std::move(e));
  }
  // remove_tree opens each level with O_NOFOLLOW, so links inside the tree are unlinked, not
  // descended into.
  if (int err = detail::remove_tree(AT_FDCWD, path->c_str()); err != 0) return fail(err, "rm", *path);
  return OpValue();
}

OpResult op_fs_rmdir(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  const bool recursive = bool_arg(args, 1);
  if (has_nul(*path)) return invalid_path("rmdir", *path);
  if (!recursive) {
    if (::rmdir(path->c_str()) != 0) return fail(errno, "rmdir", *path);
    return OpValue();
  }
  struct stat st {};
  if (::lstat(path->c_str(), &st) != 0) return fail(errno, "rmdir", *path);
  // Checked with lstat, so a link to a directory is rejected with ENOTDIR.
  if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR, "rmdir", *path);
  if (int err = detail::remove_tree(AT_FDCWD, path->c_str()); err != 0) return fail(err, "rmdir", *path);
  return OpValue();
}

OpResult op_fs_unlink(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  if (has_nul(*path)) return invalid_path("unlink", *path);
  if (::unlink(path->c_str()) != 0) return fail(errno, "unlink", *path);
  return OpValue();
}

namespace {

// A call on two paths (the first argument named `first`, the second "newPath"), failing with both in its error.
template <typename Call>
OpResult two_path_op(OpArgs args, const char* first, const char* syscall, Call call) {
  // Errors carry both paths: the message gains " -> 'newPath'" and a dest property.
  auto from = string_arg(args, 0, first);
  if (!from) return std::unexpected(from.error());
  auto to = string_arg(args, 1, "newPath");
  if (!to) return std::unexpected(to.error());
  if (has_nul(*from) || has_nul(*to)) {
    return std::unexpected(detail::two_path_condition("EINVAL", syscall, *from, *to));
  }
  if (call(from->c_str(), to->c_str()) != 0) {
    return std::unexpected(detail::two_path_error(errno, syscall, *from, *to));
  }
  return OpValue();
}

// Sets a path's access and modification times (`flags` for utimensat: 0 follows a link).
OpResult change_times(OpArgs args, int flags, const char* syscall) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  auto atime = number_arg(args, 1, "atime");
  if (!atime) return std::unexpected(atime.error());
  auto mtime = number_arg(args, 2, "mtime");
  if (!mtime) return std::unexpected(mtime.error());
  if (has_nul(*path)) return invalid_path(syscall, *path);
  // Element 0 is the access time and element 1 the modification time, as utimensat expects.
  const timespec times[2] = {to_timespec(*atime), to_timespec(*mtime)};
  if (::utimensat(AT_FDCWD, path->c_str(), times, flags) != 0) return fail(errno, syscall, *path);
  return OpValue();
}

}  // namespace

// Arguments: path, newPath.
OpResult op_fs_rename(OpState&, OpArgs args) {
  return two_path_op(args, "path", "rename", [](const char* a, const char* b) { return ::rename(a, b); });
}

// Arguments: source, destination, optional mode whose bit 1 means the destination must not exist.
OpResult op_fs_copy_file(OpState&, OpArgs args) {
  auto src = string_arg(args, 0, "path");
  if (!src) return std::unexpected(src.error());
  auto dest = string_arg(args, 1, "dest");
  if (!dest) return std::unexpected(dest.error());
  std::uint64_t mode = 0;
  if (auto m = optional_number(args, 2)) mode = to_unsigned(*m, UINT32_MAX);
  auto error = [&](int err) { return std::unexpected(detail::two_path_error(err, "copyfile", *src, *dest)); };
  if (has_nul(*src) || has_nul(*dest)) {
    return std::unexpected(detail::two_path_condition("EINVAL", "copyfile", *src, *dest));
  }
  const bool exclusive = (mode & 1) != 0;
  struct stat st {};
  // Early check; the writer's O_EXCL open below still enforces exclusivity.
  if (exclusive && ::stat(dest->c_str(), &st) == 0) return error(EEXIST);
  int in_fd = open_retry(src->c_str(), O_RDONLY);
  if (in_fd < 0) return error(errno);
  OwnedFd in(in_fd);
  if (::fstat(in_fd, &st) != 0) return error(errno);
  if (S_ISDIR(st.st_mode)) return error(EISDIR);
  // Permission bits of the source, used both as the creation mode and for the fchmod after
  // copying.
  const mode_t src_mode = st.st_mode & 07777;
  detail::WholeFileWriter::Options options;
  options.exclusive = exclusive;
  options.mode = src_mode;
  // Used for the size-limit check and space reservation; non-regular sources give 0.
  options.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  auto writer = detail::WholeFileWriter::open(*dest, options);
  if (!writer) return error(writer.error().err);
  struct stat out_st {};
  // Needed to compare identities, since different paths can name the same file.
  if (::fstat(writer->fd(), &out_st) != 0) {
    int err = errno;
    writer->abort();
    return error(err);
  }
  // Same device and inode means the same file.
  if (out_st.st_dev == st.st_dev && out_st.st_ino == st.st_ino) {
    // Copying a file onto itself: truncating the target would destroy the source.
    writer->close();
    return OpValue();
  }
  // Both descriptors are fresh, so copying starts at offset 0 of each.
  auto copied = copy_contents(in_fd, writer->fd());
  if (!copied) {
    writer->abort();
    return error(copied.error());
  }
  // A new file's mode is reduced by the umask and an existing file keeps its mode, so it is set
  // explicitly; EPERM (a file owned by someone else) is ignored.
  if (S_ISREG(out_st.st_mode) && ::fchmod(writer->fd(), src_mode) != 0 && errno != EPERM) {
    int err = errno;
    writer->abort();
    return error(err);
  }
  // Passing the copied count trims any longer old content at the destination.
  if (int err = writer->commit(*copied); err != 0) return error(err);
  return OpValue();
}

OpResult op_fs_realpath(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  if (has_nul(*path)) return invalid_path("realpath", *path);
  // With a null buffer realpath allocates the result, freed below after conversion.
  char* resolved = ::realpath(path->c_str(), nullptr);
  if (resolved == nullptr) return fail(errno, "realpath", *path);
  std::string out = utf8_lossy(resolved);
  std::free(resolved);
  return OpValue(std::move(out));
}

OpResult op_fs_readlink(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  if (has_nul(*path)) return invalid_path("readlink", *path);
  // readlink neither terminates nor reports truncation, so a result filling the buffer may be cut;
  // the buffer doubles and it tries again.
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path->c_str(), buf.data(), buf.size());
    if (n < 0) return fail(errno, "readlink", *path);
    // A 300-byte target: 256 fills the buffer, 512 returns 300 and is kept.
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      return OpValue(utf8_lossy(buf));
    }
    buf.resize(buf.size() * 2);
  }
}

// Arguments: target (stored as given, not checked to exist), then the link path.
OpResult op_fs_symlink(OpState&, OpArgs args) {
  auto target = string_arg(args, 0, "target");
  if (!target) return std::unexpected(target.error());
  auto path = string_arg(args, 1, "path");
  if (!path) return std::unexpected(path.error());
  if (has_nul(*target) || has_nul(*path)) {
    return std::unexpected(detail::two_path_condition("EINVAL", "symlink", *target, *path));
  }
  if (::symlink(target->c_str(), path->c_str()) != 0) {
    return std::unexpected(detail::two_path_error(errno, "symlink", *target, *path));
  }
  return OpValue();
}

OpResult op_fs_chmod(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  auto mode = number_arg(args, 1, "mode");
  if (!mode) return std::unexpected(mode.error());
  if (has_nul(*path)) return invalid_path("chmod", *path);
  // Masked to 07777; file-type bits in the number are dropped.
  if (::chmod(path->c_str(), static_cast<mode_t>(to_unsigned(*mode, UINT32_MAX) & 07777)) != 0) {
    return fail(errno, "chmod", *path);
  }
  return OpValue();
}

OpResult op_fs_truncate(OpState&, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  std::uint64_t len = 0;
  // Default length 0; the bound keeps the value within off_t.
  if (auto l = optional_number(args, 1)) len = to_unsigned(*l, INT64_MAX);
  if (has_nul(*path)) return invalid_path("open", *path);
  // No O_CREAT: a missing file fails with ENOENT instead of being created.
  int fd = open_retry(path->c_str(), O_WRONLY);
  if (fd < 0) return fail(errno, "open", *path);
  OwnedFd owned(fd);
  int r;
  do {
    r = ::ftruncate(fd, static_cast<off_t>(len));
  } while (r != 0 && errno == EINTR);
  if (r != 0) return fail(errno, "open", *path);
  return OpValue();
}

OpResult op_fs_mkdtemp(OpState&, OpArgs args) {
  auto prefix = string_arg(args, 0, "prefix");
  if (!prefix) return std::unexpected(prefix.error());
  // Errors show the prefix with the usual six-X template, as the C mkdtemp would.
  const std::string shown = *prefix + "XXXXXX";
  if (has_nul(*prefix)) return invalid_path("mkdtemp", shown);
  // Up to 100 names are tried; each holds 6 characters from 62, about 5.7e10 possibilities.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::array<std::uint8_t, 6> random{};
    std::size_t got = 0;
    while (got < random.size()) {
      // getrandom may return fewer bytes than asked, so the loop tops up.
      ssize_t n = ::getrandom(random.data() + got, random.size() - got, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail(errno, "mkdtemp", shown);
      }
      got += static_cast<std::size_t>(n);
    }
    std::string name = *prefix;
    for (std::uint8_t b : random) name += mkdtemp_char(b);
    // Private to the owner, as a temporary directory should be.
    if (::mkdir(name.c_str(), 0700) == 0) return OpValue(std::move(name));
    // Only a name collision moves on to the next attempt.
    if (errno != EEXIST) return fail(errno, "mkdtemp", shown);
  }
  // Reached only after 100 collisions in a row.
  return std::unexpected(OpError::make("Error", "mkdtemp: too many attempts"));
}

// Flags 0: a link's target gets the new times.
OpResult op_fs_utimes(OpState&, OpArgs args) { return change_times(args, 0, "utime"); }

namespace {

// Arguments: path, uid, gid; `follow` picks chown over lchown and sets the syscall name in errors.
OpResult change_owner(OpArgs args, bool follow) {
  const char* syscall = follow ? "chown" : "lchown";
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  auto uid = number_arg(args, 1, "uid");
  if (!uid) return std::unexpected(uid.error());
  auto gid = number_arg(args, 2, "gid");
  if (!gid) return std::unexpected(gid.error());
  if (has_nul(*path)) return invalid_path(syscall, *path);
  // -1 leaves the id as it is.
  const auto u = static_cast<uid_t>(static_cast<std::int64_t>(*uid));
  const auto g = static_cast<gid_t>(static_cast<std::int64_t>(*gid));
  if ((follow ? ::chown(path->c_str(), u, g) : ::lchown(path->c_str(), u, g)) != 0) {
    return fail(errno, syscall, *path);
  }
  return OpValue();
}

}  // namespace

OpResult op_fs_chown(OpState&, OpArgs args) { return change_owner(args, true); }

OpResult op_fs_lchown(OpState&, OpArgs args) { return change_owner(args, false); }

// AT_SYMLINK_NOFOLLOW: a link's own times change.
OpResult op_fs_lutimes(OpState&, OpArgs args) { return change_times(args, AT_SYMLINK_NOFOLLOW, "lutime"); }

// Arguments: existingPath, newPath; the new name is a hard link to the same inode.
OpResult op_fs_link(OpState&, OpArgs args) {
  return two_path_op(args, "existingPath", "link", [](const char* a, const char* b) { return ::link(a, b); });
}

}  // namespace zelk::api::fs
