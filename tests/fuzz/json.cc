// Fuzz target: the ordered JSON reader. Whatever it accepts must write back to text that reads again as
// the same value.
#include <cstdint>
#include <string_view>

#include "zelk/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = zelk::Json::parse(text);
  if (!parsed) return 0;
  std::string out = parsed->dump();
  auto again = zelk::Json::parse(out);
  if (!again || again->dump() != out) __builtin_trap();
  return 0;
}
