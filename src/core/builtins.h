// The registry of built-in module sources, filled from every extension's sources when the runtime is
// created. A later registration under a name already present replaces the earlier one. Sources compiled
// into the executable are registered as views of their static text, without a copy.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zelk {

struct Builtins {
  struct Entry {
    Entry(std::string_view t = {}, std::shared_ptr<const std::string> o = nullptr) : text(t), owner(std::move(o)) {}
    Entry(const char* t) : text(t) {}
    std::string_view text;
    std::shared_ptr<const std::string> owner;  // keeps text alive; null for static text
  };
  std::map<std::string, Entry, std::less<>> sources;
};

}  // namespace zelk
