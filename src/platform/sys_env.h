// The process environment. Names are compared as the system compares them (case-sensitively here).
// Every access goes through one process-wide lock, so runtimes on several threads never race on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::platform {

// The value of a variable, or nullopt when it is not set. The name must not contain NUL.
std::optional<std::string> env_get(std::string_view name);
// Sets a variable; the caller has checked the pair. Returns 0 or an errno value.
int env_set(std::string_view name, std::string_view value);
// Removes a variable (an unset one is fine); the caller has checked the name. Returns 0 or an errno value.
int env_unset(std::string_view name);
// The names of every variable, in the order the environment block lists them.
std::vector<std::string> env_names();

}  // namespace zelk::platform
