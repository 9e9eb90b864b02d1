// Helpers shared by the fs ops: argument and error shapes, whole-file writing that leaves nothing half
// written, and descriptor-relative tree removal.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "api/fs/fs_ops.h"
#include "platform/fs_stat.h"
#include "zelk/op.h"

namespace zelk::api::fs::detail {

// An optional number argument: a Json number (NaN and the infinities arrive as null, so they count as
// absent), or nullopt for anything else.
std::optional<double> optional_number(OpArgs args, std::size_t i);

// Seconds since 1970 as a timespec; negative times count as 0 and larger ones are clamped.
timespec to_timespec(double seconds);

// A path holding NUL would name a different file once it reaches the system; it fails as invalid input.
inline bool has_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

// An operating-system error that names two paths: the message gains " -> '<dest>'" and the error a `dest`
// property. err 0 with a condition code builds a failure that did not come from the system.
OpError two_path_error(int err, std::string_view syscall, std::string_view path, std::string_view dest);
OpError two_path_condition(std::string_view code, std::string_view syscall, std::string_view path,
                           std::string_view dest);
// "EBADF: bad file descriptor, <syscall>" for a descriptor number that is not open in this runtime.
OpError bad_descriptor(std::string_view syscall);

// The stat record as it reaches JavaScript.
OpValue stat_record(const platform::FileStat& st);

// Writes every byte, retrying interrupted and partial writes and waiting on a non-blocking descriptor.
// Returns 0 or an errno value.
int write_all(int fd, const std::uint8_t* data, std::size_t size);
// One read that retries interruptions and waits on a non-blocking descriptor. Returns the count or -errno.
long read_some(int fd, std::uint8_t* data, std::size_t size);

// Opens a file for writing its whole content so that a failure can be undone: a file it created is
// removed, an appended file gets its old length back, and an existing file is only overwritten once the
// space for the new content has been reserved (so a full disk or a size limit leaves it as it was).
class WholeFileWriter {
 public:
  struct Options {
    bool append = false;
    bool exclusive = false;  // the file must not exist yet
    mode_t mode = 0666;      // for a file it creates (the process umask applies)
    std::uint64_t size = 0;  // the number of bytes that will be written, when known
  };

  // Why open failed: an errno value, and whether opening itself failed or the content could not have been
  // written (no room for it, or past the size limit). Nothing has changed then.
  struct Failure {
    int err;
    bool opening;
  };
  static std::expected<WholeFileWriter, Failure> open(const std::string& path, const Options& options);

  int fd() const { return fd_.get(); }
  // Ends a successful write of `written` bytes: cuts away what is left of older, longer content and
  // closes. Returns 0 or an errno value.
  int commit(std::uint64_t written);
  // Undoes what the writer did as far as it can, and closes.
  void abort();
  // Closes without touching the content (for a target that turned out to be the source itself).
  void close() { fd_.close(); }

 private:
  enum class Kind { Created, Appended, Overwritten, Stream };
  static std::expected<WholeFileWriter, Failure> created(const std::string& path, int fd, std::uint64_t size);
  WholeFileWriter(std::string path, OwnedFd fd, Kind kind, std::uint64_t old_size)
      : path_(std::move(path)), fd_(std::move(fd)), kind_(kind), old_size_(old_size) {}

  std::string path_;
  OwnedFd fd_;
  Kind kind_;
  std::uint64_t old_size_;
};

// Removes the directory `name` (relative to dir_fd, or AT_FDCWD) with everything in it. Symbolic links are
// removed, never followed. Returns 0 or an errno value.
int remove_tree(int dir_fd, const char* name);

}  // namespace zelk::api::fs::detail
