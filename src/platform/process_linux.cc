/*
 * Answers the process questions from Linux sources: /proc/self/exe, /proc/self/statm, glibc's
 * mallopt and malloc_trim, and the id calls. The functions share no state of their own.
 */
#include <malloc.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>

#include <vector>

#include "platform/process.h"

namespace zelk::platform {

std::optional<std::string> executable_path() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::nullopt;
    // readlink neither terminates the text nor reports truncation, so a result that fills the
    // buffer may be cut. The buffer then doubles (4096, 8192, ...) until the link fits with room
    // to spare.
    if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<std::size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

std::string error_description(int err) {
  char buf[256];
  // The GNU strerror_r returns the text, which may or may not live in buf.
  const char* text = strerror_r(err, buf, sizeof buf);
  return text ? std::string(text) : "error " + std::to_string(err);
}

void tune_allocator() {
  // Blocks below 256 MB are served from the heap rather than from separate mappings.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
  // The heap top is given back to the system only when more than 128 MB is free there.
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

ProcessIds process_ids() { return ProcessIds{getuid(), geteuid(), getgid(), getegid()}; }

std::vector<std::uint32_t> group_ids() {
  // A count of 0 asks only for the number of groups, which sizes the list.
  int n = getgroups(0, nullptr);
  if (n <= 0) return {};
  std::vector<gid_t> list(static_cast<std::size_t>(n));
  n = getgroups(n, list.data());
  if (n < 0) return {};
  // The second call may return fewer entries than the first reported, so only the entries it
  // returned are kept.
  return std::vector<std::uint32_t>(list.begin(), list.begin() + n);
}

std::uint64_t resident_set_size() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0;
  unsigned long long resident = 0;
  int got = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  // The second statm field counts resident pages. Example: 2500 pages of 4096 bytes give 10240000
  // bytes.
  if (got != 2) return 0;
  long page = sysconf(_SC_PAGESIZE);
  return resident * static_cast<std::uint64_t>(page > 0 ? page : 4096);
}
void release_free_memory() { malloc_trim(0); }

}  // namespace zelk::platform
