// Facts about the operating system and the process: kernel release, host, user, directories, processors.
#pragma once

#include <expected>
#include <string>

namespace zelk::platform {

inline constexpr const char* kPlatform = "linux";
inline constexpr const char* kArch = "x64";
inline constexpr const char* kOsType = "Linux";

// The kernel release (uname), "" when unknown.
std::string os_release();
// The host name of the system, "" when unknown.
std::string host_name();
// HOME, else the home directory of the current user in the password database, else "".
std::string home_dir();
// USER, else the name of the current user in the password database, else "".
std::string user_name();
// TMPDIR, TMP or TEMP (the first that is set and non-empty), else "/tmp"; trailing slashes removed
// except that the root stays "/".
std::string temp_dir();
// The number of logical processors online; 1 when the system reports none.
unsigned cpu_count();
long process_id();

// The current directory as the system gives it (bytes, not necessarily UTF-8), or an errno value.
std::expected<std::string, int> current_dir();
// Makes path the current directory. Returns 0 or an errno value; a path containing NUL gives EINVAL.
int change_dir(const std::string& path);

}  // namespace zelk::platform
