// Facts about the running process that the runtime and the command line need.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelk::platform {

// The path of the running executable, links resolved; nullopt when the system cannot tell.
std::optional<std::string> executable_path();

// The system's description of an errno value ("No such file or directory").
std::string error_description(int err);

// Process-wide allocator settings for the command line: blocks of tens of megabytes (a whole file, a
// 16 MB buffer as hex) come from the heap and are reused, instead of fresh pages mapped and unmapped on
// every call. Free memory above 128 MB at the top of the heap is still given back.
void tune_allocator();

// The real and effective user and group ids of the process.
struct ProcessIds {
  std::uint32_t uid = 0;
  std::uint32_t euid = 0;
  std::uint32_t gid = 0;
  std::uint32_t egid = 0;
};
ProcessIds process_ids();
// The supplementary group ids, the effective group id included as the system lists it.
std::vector<std::uint32_t> group_ids();

// The resident set size in bytes (0 when the system cannot tell).
std::uint64_t resident_set_size();
// Gives the allocator's free memory back to the system, wherever in the heap it lies (the tuning above
// keeps large freed blocks otherwise). Worth its cost only after much memory has been freed.
void release_free_memory();

}  // namespace zelk::platform
