/*
 * Fills the FileStat record from Linux statx. stat_path and stat_fd both go through do_statx,
 * which retries on EINTR. do_statx passes the raw result to from_statx, which builds device
 * numbers and converts the four times.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

#include "platform/fs_stat.h"

namespace zelk::platform {

namespace {

FileStat from_statx(const struct statx& s) {
  FileStat r;
  // statx gives device numbers as major and minor halves; makedev joins each pair into the single
  // value the record holds.
  r.dev = makedev(s.stx_dev_major, s.stx_dev_minor);
  r.mode = s.stx_mode;
  r.nlink = s.stx_nlink;
  r.uid = s.stx_uid;
  r.gid = s.stx_gid;
  r.rdev = makedev(s.stx_rdev_major, s.stx_rdev_minor);
  r.blksize = s.stx_blksize;
  r.ino = s.stx_ino;
  r.size = s.stx_size;
  r.blocks = s.stx_blocks;
  r.atime_ms = time_ms(s.stx_atime.tv_sec, s.stx_atime.tv_nsec);
  r.mtime_ms = time_ms(s.stx_mtime.tv_sec, s.stx_mtime.tv_nsec);
  r.ctime_ms = time_ms(s.stx_ctime.tv_sec, s.stx_ctime.tv_nsec);
  // The birth time is set only when statx reports it in the mask; otherwise it stays 0.
  if (s.stx_mask & STATX_BTIME) r.birthtime_ms = time_ms(s.stx_btime.tv_sec, s.stx_btime.tv_nsec);
  return r;
}

std::expected<FileStat, int> do_statx(int dirfd, const char* path, int flags) {
  struct statx s {};
  for (;;) {
    // This asks for the basic fields plus the birth time, but the kernel may still leave the birth
    // time out, so from_statx checks the mask.
    if (::statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &s) == 0) return from_statx(s);
    if (errno != EINTR) return std::unexpected(errno);
  }
}

}  // namespace

double time_ms(std::int64_t seconds, std::uint32_t nanoseconds) {
  // A time before the epoch returns 0 rather than a negative value.
  if (seconds < 0) return 0;
  // Example: (1, 500000000) gives (1 + 0.5) * 1000 = 1500.
  return (static_cast<double>(seconds) + static_cast<double>(nanoseconds) / 1e9) * 1000;
}

std::expected<FileStat, int> stat_path(const std::string& path, bool follow_links) {
  return do_statx(AT_FDCWD, path.c_str(), follow_links ? 0 : AT_SYMLINK_NOFOLLOW);
}

// With AT_EMPTY_PATH and an empty path, statx describes fd itself rather than a name relative to
// it.
std::expected<FileStat, int> stat_fd(int fd) { return do_statx(fd, "", AT_EMPTY_PATH); }

}  // namespace zelk::platform
