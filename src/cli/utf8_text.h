// UTF-8 checks for text that enters the runtime from standard input.
#pragma once

#include <string>
#include <string_view>

namespace zelk::cli {

bool utf8_valid(std::string_view text);
// The text with every ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view text);

}  // namespace zelk::cli
