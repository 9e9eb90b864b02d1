// File metadata as the system reports it, in the shape of the fs stat record. Failures come back as
// positive errno values.
//
// This is the one place where the record's values are chosen per system: on Linux every field (type and
// permission bits, owner, inode, device, link count, block figures, the four times) is read with statx. A
// build for another system supplies its own implementation of these two functions.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace zelk::platform {

struct FileStat {
  std::uint64_t dev = 0;
  std::uint64_t mode = 0;
  std::uint64_t nlink = 0;
  std::uint64_t uid = 0;
  std::uint64_t gid = 0;
  std::uint64_t rdev = 0;
  std::uint64_t blksize = 0;
  std::uint64_t ino = 0;
  std::uint64_t size = 0;
  std::uint64_t blocks = 0;  // 512-byte units
  double atime_ms = 0;
  double mtime_ms = 0;
  double ctime_ms = 0;
  double birthtime_ms = 0;  // 0 when the file system keeps no creation time
};

// Metadata of a path; follow_links false describes a final symbolic link itself. The path must not hold NUL.
std::expected<FileStat, int> stat_path(const std::string& path, bool follow_links);
// Metadata of an open descriptor.
std::expected<FileStat, int> stat_fd(int fd);

// Milliseconds since the epoch from a (seconds, nanoseconds) pair: (seconds + nanoseconds / 1e9) * 1000,
// in that order; times before 1970 give 0.
double time_ms(std::int64_t seconds, std::uint32_t nanoseconds);

}  // namespace zelk::platform
