// Facts about the running process that the runtime and the command line need.
#pragma once

#include <optional>
#include <string>

namespace zelk::platform {

// The path of the running executable, links resolved; nullopt when the system cannot tell.
std::optional<std::string> executable_path();

// The system's description of an errno value ("No such file or directory").
std::string error_description(int err);

}  // namespace zelk::platform
