// The descriptor operations over the runtime's `Fds` table. They run on the JavaScript thread only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>

#include "api/fs/fs_ops.h"
#include "api/fs/fs_util.h"
#include "platform/fs_stat.h"
#include "platform/sys_stdio.h"

namespace zelk::api::fs {

using detail::optional_number;

namespace {

// Linux never moves more than this in one read or write, so a larger buffer would only be zero-filled.
constexpr std::uint64_t kMaxTransfer = 0x7ffff000;

// One row of accepted flag spellings. Unused name slots are value-initialised empty views, and the
// empty check in parse_open_flags keeps an empty flags string from matching them.
struct FlagRow {
  std::string_view names[3];
  int flags;
};

// The "s" spellings map to the same bits as their plain forms. Every write or append mode adds
// O_CREAT. An "x" adds O_EXCL, so the open fails when the file already exists.
constexpr FlagRow kFlagTable[] = {
    {{"r", "rs", "sr"}, O_RDONLY},
    {{"r+", "rs+", "sr+"}, O_RDWR},
    {{"w"}, O_WRONLY | O_CREAT | O_TRUNC},
    {{"wx", "xw"}, O_WRONLY | O_CREAT | O_EXCL},
    {{"w+"}, O_RDWR | O_CREAT | O_TRUNC},
    {{"wx+", "xw+"}, O_RDWR | O_CREAT | O_EXCL},
    {{"a", "as", "sa"}, O_WRONLY | O_APPEND | O_CREAT},
    {{"ax", "xa"}, O_WRONLY | O_APPEND | O_CREAT | O_EXCL},
    {{"a+", "as+", "sa+"}, O_RDWR | O_APPEND | O_CREAT},
    {{"ax+", "xa+"}, O_RDWR | O_APPEND | O_CREAT | O_EXCL},
};

// Example: 3.7 gives 3, and -1e12 gives INT32_MIN. A clamped value then simply misses the table.
// INT32_MAX can never be a table key, because op_fs_open stops handing out numbers before next
// reaches it.
std::expected<std::int32_t, OpError> fd_arg(OpArgs args) {
  auto fd = number_arg(args, 0, "fd");
  if (!fd) return std::unexpected(fd.error());
  // Truncated toward zero and clamped to the 32-bit range (NaN never arrives as a number).
  if (*fd <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (*fd >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(*fd);
}

// An absent or non-number position yields nullopt, which the callers take as "use the descriptor's
// own position". A present value goes through to_unsigned with INT64_MAX as its limit before it is
// cast to off_t.
std::optional<std::uint64_t> position_arg(OpArgs args, std::size_t i) {
  if (auto p = optional_number(args, i)) return to_unsigned(*p, INT64_MAX);
  return std::nullopt;
}

// Transfers at a given position leave the descriptor's own position where it was (pread/pwrite), as in
// Node: a positioned read followed by a plain one goes on from where the plain reads were.
long read_at(int fd, std::uint8_t* data, std::size_t size, std::uint64_t position) {
  // Retries only on EINTR. Failures come back as negative errno so that the caller can test for
  // -EBADF, and 0 means end of file.
  for (;;) {
    ssize_t n = ::pread(fd, data, size, static_cast<off_t>(position));
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -errno;
  }
}

// pwrite may move fewer bytes than asked, so the data pointer, the remaining size and the file
// position all advance together until nothing is left. Unlike read_at, this returns a positive
// errno, or 0 on success.
int write_all_at(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t position) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(position));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    position += static_cast<std::uint64_t>(n);
  }
  return 0;
}

}  // namespace

// An exact, case-sensitive match against every spelling in table order. For example, "xw+" gives
// O_RDWR|O_CREAT|O_EXCL, and an unknown string gives nullopt, which op_fs_open reports as
// ERR_INVALID_ARG_VALUE.
std::optional<int> parse_open_flags(std::string_view flags) {
  for (const FlagRow& row : kFlagTable) {
    for (std::string_view name : row.names) {
      if (!name.empty() && name == flags) return row.flags;
    }
  }
  return std::nullopt;
}

OpResult op_fs_open(OpState& state, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  const std::string flag_text = optional_string_arg(args, 1).value_or("r");
  auto flags = parse_open_flags(flag_text);
  if (!flags) {
    return std::unexpected(
        OpError::make("TypeError", "The value \"" + flag_text + "\" is invalid for option \"flags\"")
            .with_code("ERR_INVALID_ARG_VALUE"));
  }
  mode_t mode = 0666;
  // Only the permission and special bits are kept: 0100644 becomes 0644.
  if (auto m = optional_number(args, 2)) mode = static_cast<mode_t>(to_unsigned(*m, UINT32_MAX) & 07777);
  // c_str would cut a path at an embedded NUL, so such paths fail with EINVAL before any system
  // call.
  if (detail::has_nul(*path)) return std::unexpected(OpError::io_condition("EINVAL", "open", *path));
  Fds& table = state.get<Fds>();
  // Checked before ::open, so an exhausted counter never leaves a system descriptor open with no
  // table entry.
  if (table.next == INT32_MAX) return std::unexpected(OpError::io(EMFILE, "open", *path));
  int fd;
  do {
    fd = ::open(path->c_str(), *flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(OpError::io(errno, "open", *path));
  // JavaScript sees the runtime's own counter, not the system descriptor. A number is taken only
  // after the open succeeds, so failed opens consume none.
  const std::int32_t number = table.next++;
  table.files.emplace(number, OwnedFd(fd));
  return OpValue(number);
}

OpResult op_fs_close(OpState& state, OpArgs args) {
  auto fd = fd_arg(args);
  if (!fd) return std::unexpected(fd.error());
  Fds& table = state.get<Fds>();
  auto it = table.files.find(*fd);
  if (it == table.files.end()) {
    // Standard streams are not in the table, and closing them is a silent no-op that leaves them
    // open.
    if (*fd >= 0 && *fd <= 2) return OpValue();
    return std::unexpected(detail::bad_descriptor("close"));
  }
  // The entry is removed before the close, so the number is gone even when close reports an error.
  OwnedFd file = std::move(it->second);
  table.files.erase(it);
  if (int err = file.close(); err != 0) return std::unexpected(OpError::io(err, "close"));
  return OpValue();
}

OpResult op_fs_read_fd(OpState& state, OpArgs args) {
  auto fd = fd_arg(args);
  if (!fd) return std::unexpected(fd.error());
  auto length = number_arg(args, 1, "length");
  if (!length) return std::unexpected(length.error());
  const auto position = position_arg(args, 2);
  int sys_fd = 0;
  // Runtime descriptor 0 is always the process's standard input and is never looked up in the
  // table.
  if (*fd != 0) {
    Fds& table = state.get<Fds>();
    auto it = table.files.find(*fd);
    if (it == table.files.end()) return std::unexpected(detail::bad_descriptor("read"));
    sys_fd = it->second.get();
  }
  Bytes buf;
  try {
    // Example: a length of 1e10 allocates only 0x7ffff000 bytes. An allocation failure is reported
    // as ENOMEM rather than thrown.
    buf.resize(static_cast<std::size_t>(std::min(to_unsigned(*length), kMaxTransfer)));
  } catch (const std::bad_alloc&) {
    return std::unexpected(OpError::io(ENOMEM, "read"));
  }
  // A position is ignored for standard input, which is always read with read_some.
  long n = position && *fd != 0 ? read_at(sys_fd, buf.data(), buf.size(), *position)
                                 : detail::read_some(sys_fd, buf.data(), buf.size());
  if (n < 0) {
    // A process without standard input reads it as empty.
    if (sys_fd == 0 && n == -EBADF) return OpValue(Bytes());
    return std::unexpected(OpError::io(static_cast<int>(-n), "read"));
  }
  // Shrinks the buffer to the bytes actually read; end of file gives empty bytes.
  buf.resize(static_cast<std::size_t>(n));
  return OpValue(std::move(buf));
}

OpResult op_fs_write_fd(OpState& state, OpArgs args) {
  auto fd = fd_arg(args);
  if (!fd) return std::unexpected(fd.error());
  auto data = bytes_arg(args, 1, "buffer");
  if (!data) return std::unexpected(data.error());
  const auto position = position_arg(args, 2);
  // Descriptors 1 and 2 go to the platform's standard-stream writer even if the table holds those
  // numbers, and any position is ignored for them.
  if (*fd == 1 || *fd == 2) {
    if (int err = platform::write_std(*fd == 2 ? platform::StdStream::Err : platform::StdStream::Out, data->data(), data->size()); err != 0) {
      return std::unexpected(OpError::io(err, "write"));
    }
    return OpValue(static_cast<unsigned long>(data->size()));
  }
  Fds& table = state.get<Fds>();
  auto it = table.files.find(*fd);
  if (it == table.files.end()) return std::unexpected(detail::bad_descriptor("write"));
  const int sys_fd = it->second.get();
  const int err = position ? write_all_at(sys_fd, data->data(), data->size(), *position)
                           : detail::write_all(sys_fd, data->data(), data->size());
  if (err != 0) return std::unexpected(OpError::io(err, "write"));
  // Both writers return only after writing everything or failing, so the full size is the count
  // written.
  return OpValue(static_cast<unsigned long>(data->size()));
}

OpResult op_fs_fstat(OpState& state, OpArgs args) {
  auto fd = fd_arg(args);
  if (!fd) return std::unexpected(fd.error());
  Fds& table = state.get<Fds>();
  auto it = table.files.find(*fd);
  // The standard streams are not in the table but can be described, as in Node.
  const bool standard = it == table.files.end() && *fd >= 0 && *fd <= 2;
  if (it == table.files.end() && !standard) return std::unexpected(detail::bad_descriptor("fstat"));
  // A table entry takes precedence. Otherwise 0 to 2 are described directly as the process's own
  // streams.
  auto st = platform::stat_fd(standard ? static_cast<int>(*fd) : it->second.get());
  if (!st) return std::unexpected(OpError::io(st.error(), "fstat"));
  return detail::stat_record(*st);
}

namespace {

// The system descriptor behind a runtime descriptor; the standard streams stand for themselves.
std::expected<int, OpError> system_fd(OpState& state, OpArgs args, std::string_view syscall) {
  // The table is consulted first, and only numbers 0 to 2 that miss it fall through to the
  // standard streams.
  auto fd = fd_arg(args);
  if (!fd) return std::unexpected(fd.error());
  Fds& table = state.get<Fds>();
  auto it = table.files.find(*fd);
  if (it != table.files.end()) return it->second.get();
  if (*fd >= 0 && *fd <= 2) return static_cast<int>(*fd);
  return std::unexpected(detail::bad_descriptor(syscall));
}

OpResult result_of(int rc, std::string_view syscall) {
  // errno is read here, right after the system call that result_of's first argument evaluated,
  // with nothing in between to overwrite it.
  if (rc != 0) return std::unexpected(OpError::io(errno, syscall));
  return OpValue();
}

}  // namespace

// fsync(fd, datasync): a true second argument syncs the data only.
OpResult op_fs_fsync(OpState& state, OpArgs args) {
  // Only a JSON boolean true selects fdatasync; a truthy number does not. The call name is chosen
  // before the lookup, so a bad descriptor is reported under that same name.
  const bool data_only = arg_at(args, 1).is_json() && arg_at(args, 1).json().is_bool() && arg_at(args, 1).json().as_bool();
  const char* syscall = data_only ? "fdatasync" : "fsync";
  auto fd = system_fd(state, args, syscall);
  if (!fd) return std::unexpected(fd.error());
  return result_of(data_only ? ::fdatasync(*fd) : ::fsync(*fd), syscall);
}

OpResult op_fs_ftruncate(OpState& state, OpArgs args) {
  auto fd = system_fd(state, args, "ftruncate");
  if (!fd) return std::unexpected(fd.error());
  // Without a length the file is truncated to empty.
  std::uint64_t len = 0;
  if (auto l = optional_number(args, 1)) len = to_unsigned(*l, INT64_MAX);
  int rc;
  do {
    rc = ::ftruncate(*fd, static_cast<off_t>(len));
  } while (rc != 0 && errno == EINTR);
  return result_of(rc, "ftruncate");
}

OpResult op_fs_fchmod(OpState& state, OpArgs args) {
  auto fd = system_fd(state, args, "fchmod");
  if (!fd) return std::unexpected(fd.error());
  auto mode = number_arg(args, 1, "mode");
  if (!mode) return std::unexpected(mode.error());
  // As in op_fs_open, only the low 12 mode bits reach the call.
  return result_of(::fchmod(*fd, static_cast<mode_t>(to_unsigned(*mode, UINT32_MAX) & 07777)), "fchmod");
}

OpResult op_fs_fchown(OpState& state, OpArgs args) {
  auto fd = system_fd(state, args, "fchown");
  if (!fd) return std::unexpected(fd.error());
  auto uid = number_arg(args, 1, "uid");
  if (!uid) return std::unexpected(uid.error());
  auto gid = number_arg(args, 2, "gid");
  if (!gid) return std::unexpected(gid.error());
  // Going through int64 turns -1 into (uid_t)-1 or (gid_t)-1, which fchown takes as "leave this id
  // unchanged".
  return result_of(::fchown(*fd, static_cast<uid_t>(static_cast<std::int64_t>(*uid)),
                            static_cast<gid_t>(static_cast<std::int64_t>(*gid))),
                   "fchown");
}

OpResult op_fs_futimes(OpState& state, OpArgs args) {
  auto fd = system_fd(state, args, "futime");
  if (!fd) return std::unexpected(fd.error());
  auto atime = number_arg(args, 1, "atime");
  if (!atime) return std::unexpected(atime.error());
  auto mtime = number_arg(args, 2, "mtime");
  if (!mtime) return std::unexpected(mtime.error());
  // futimens reads the access time first and the modification time second.
  const timespec times[2] = {detail::to_timespec(*atime), detail::to_timespec(*mtime)};
  return result_of(::futimens(*fd, times), "futime");
}

}  // namespace zelk::api::fs
