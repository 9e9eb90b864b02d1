/*
 * Reports operating-system and user facts from uname, gethostname, sysconf, getcwd and the
 * password database. home_dir and user_name read the environment through env_get first. When the
 * variable is empty they fall back to passwd_entry, which looks up the real user id with
 * getpwuid_r. Buffers the system may overflow grow by doubling up to a fixed cap.
 */
#include "platform/sys_os.h"

#include <errno.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/sys_env.h"

namespace zelk::platform {

namespace {

std::string env_or_empty(const char* name) {
  // An unset variable and an empty one both come back as "", and callers treat both as absent.
  auto v = env_get(name);
  return v ? *v : std::string();
}

// The password-database entry of the real user id, read with the reentrant call.
struct PasswdEntry {
  std::string name;
  std::string dir;
};

std::optional<PasswdEntry> passwd_entry() {
  // Starts from the size the system suggests, or 4096 when it gives none.
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(hint > 0 ? static_cast<std::size_t>(hint) : 4096);
  for (;;) {
    passwd pw{};
    passwd* found = nullptr;
    int rc = getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found);
    // ERANGE means the entry did not fit, so the buffer doubles (4096, 8192, ...). Once it reaches
    // 1 MB, ERANGE falls through and becomes nullopt.
    if (rc == ERANGE && buf.size() < (1u << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    // A zero result with no entry means the uid has no entry in the database.
    if (rc != 0 || found == nullptr) return std::nullopt;
    // Null name or directory fields become empty strings.
    return PasswdEntry{pw.pw_name ? pw.pw_name : "", pw.pw_dir ? pw.pw_dir : ""};
  }
}

}  // namespace

std::string os_release() {
  utsname u{};
  if (uname(&u) != 0) return "";
  return u.release;
}

std::string host_name() {
  char buf[HOST_NAME_MAX + 1] = {};
  // One byte is held back in a zeroed buffer, so the name stays NUL-terminated even when
  // gethostname truncates it.
  if (gethostname(buf, sizeof buf - 1) != 0) return "";
  return buf;
}

std::string home_dir() {
  std::string home = env_or_empty("HOME");
  if (!home.empty()) return home;
  if (auto pw = passwd_entry()) return pw->dir;
  return "";
}

std::string user_name() {
  std::string user = env_or_empty("USER");
  if (!user.empty()) return user;
  if (auto pw = passwd_entry()) return pw->name;
  return "";
}

std::string temp_dir() {
  std::string dir;
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    dir = env_or_empty(name);
    if (!dir.empty()) break;
  }
  // The fallback applies only when all three variables are unset or empty.
  if (dir.empty()) dir = "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Trailing slashes have been stripped by now: "/var/tmp//" becomes "/var/tmp", and "/" stays
  // "/".
  return dir;
}

unsigned cpu_count() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  // A zero or failing sysconf result counts as one processor.
  return n > 0 ? static_cast<unsigned>(n) : 1u;
}

long process_id() { return static_cast<long>(getpid()); }

std::expected<std::string, int> current_dir() {
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
    // getcwd fails with ERANGE when the path is longer than the buffer. The buffer then doubles
    // from PATH_MAX up to 16 MB; after that, the errno is returned.
    if (errno == ERANGE && buf.size() < (1u << 24)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    return std::unexpected(errno);
  }
}

int change_dir(const std::string& path) {
  // c_str would cut the path at an embedded NUL, so such a path is refused rather than letting
  // chdir act on a shorter one.
  if (path.find('\0') != std::string::npos) return EINVAL;
  return ::chdir(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace zelk::platform
