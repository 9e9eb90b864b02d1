// The registry of built-in module sources, filled from every extension's sources when the runtime is
// created. A later registration under a name already present replaces the earlier one.
#pragma once

#include <map>
#include <string>

namespace zelk {

struct Builtins {
  std::map<std::string, std::string, std::less<>> sources;
};

}  // namespace zelk
