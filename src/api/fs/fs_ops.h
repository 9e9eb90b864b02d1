// The `fs` op family: nineteen path operations (each with an "_async" twin that runs the same function on
// the loop's worker pool) and five descriptor operations over the runtime's descriptor table `Fds`.
//
// Path operations never touch OpState, which is what lets their twins run on a pool thread; descriptor
// operations run on the JavaScript thread only. Every operating-system failure goes through
// OpError::io with the syscall name and path that the fs module reports.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "zelk/op.h"

namespace zelk::api::fs {

// An open file descriptor of the system, closed when the owner goes.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept;
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd();

  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; returns 0 or the errno of close.
  int close();

 private:
  int fd_ = -1;
};

// The descriptor table (the family's OpState entry). Numbers start at 3, go up by one per successful open
// and are never handed out twice; 0, 1 and 2 are never in the table.
struct Fds {
  std::map<std::int32_t, OwnedFd> files;
  std::int32_t next = 3;
};

// Path operations, in registration order.
OpResult op_fs_read_file(OpState& state, OpArgs args);
OpResult op_fs_write_file(OpState& state, OpArgs args);
OpResult op_fs_stat(OpState& state, OpArgs args);
OpResult op_fs_exists(OpState& state, OpArgs args);
OpResult op_fs_access(OpState& state, OpArgs args);
OpResult op_fs_mkdir(OpState& state, OpArgs args);
OpResult op_fs_readdir(OpState& state, OpArgs args);
OpResult op_fs_rm(OpState& state, OpArgs args);
OpResult op_fs_rmdir(OpState& state, OpArgs args);
OpResult op_fs_unlink(OpState& state, OpArgs args);
OpResult op_fs_rename(OpState& state, OpArgs args);
OpResult op_fs_copy_file(OpState& state, OpArgs args);
OpResult op_fs_realpath(OpState& state, OpArgs args);
OpResult op_fs_readlink(OpState& state, OpArgs args);
OpResult op_fs_symlink(OpState& state, OpArgs args);
OpResult op_fs_chmod(OpState& state, OpArgs args);
OpResult op_fs_truncate(OpState& state, OpArgs args);
OpResult op_fs_mkdtemp(OpState& state, OpArgs args);
OpResult op_fs_utimes(OpState& state, OpArgs args);

// Descriptor operations.
OpResult op_fs_open(OpState& state, OpArgs args);
OpResult op_fs_close(OpState& state, OpArgs args);
OpResult op_fs_read_fd(OpState& state, OpArgs args);
OpResult op_fs_write_fd(OpState& state, OpArgs args);
OpResult op_fs_fstat(OpState& state, OpArgs args);

// Pure pieces, exposed for tests.

// The open(2) flags for an fs flags string ("r", "w+", "ax", ...), or nullopt for a string outside the table.
std::optional<int> parse_open_flags(std::string_view flags);
// The mkdtemp suffix character for one random byte.
char mkdtemp_char(std::uint8_t byte);

// fs.watch's ops (fs_watch_ops.cc).
void register_watch_ops(Extension& ext);

}  // namespace zelk::api::fs
