/*
 * Wraps getenv, setenv, unsetenv and the environ block behind one function-local mutex, so each
 * read or change made here is serialized. Names and values are first copied into std::string,
 * which gives them the NUL termination the C calls need.
 */
#include "platform/sys_env.h"

#include <errno.h>
#include <stdlib.h>

#include <cstring>
#include <mutex>

// The raw environment block, walked by env_names to list variable names.
extern char** environ;

namespace zelk::platform {

namespace {

// A function-local static is built on first use, so the lock exists even for calls made during
// static initialization.
std::mutex& env_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::optional<std::string> env_get(std::string_view name) {
  std::string key(name);
  std::lock_guard hold(env_lock());
  const char* value = ::getenv(key.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

int env_set(std::string_view name, std::string_view value) {
  std::string key(name);
  std::string val(value);
  std::lock_guard hold(env_lock());
  // The final argument 1 overwrites a value that is already set.
  return ::setenv(key.c_str(), val.c_str(), 1) == 0 ? 0 : errno;
}

int env_unset(std::string_view name) {
  std::string key(name);
  std::lock_guard hold(env_lock());
  return ::unsetenv(key.c_str()) == 0 ? 0 : errno;
}

std::vector<std::string> env_names() {
  std::vector<std::string> names;
  std::lock_guard hold(env_lock());
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* eq = std::strchr(*entry, '=');
    // An entry without "=" is not a variable that getenv could find; leave it out.
    if (eq == nullptr) continue;
    // Only the text before the first "=" is kept. Example: "PATH=/bin" gives "PATH".
    names.emplace_back(*entry, static_cast<std::size_t>(eq - *entry));
  }
  return names;
}

}  // namespace zelk::platform
