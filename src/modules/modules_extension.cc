// Placeholder until module resolution lands: carries the loader script only.
#include "modules/modules_extension.h"

#include "core/builtin_js.h"

namespace zelk::modules {
Extension make_extension() {
  Extension ext("modules");
  if (auto m = builtin_js::get("module")) ext.add_source("module", std::string(*m));
  if (auto cjs = builtin_js::get("zelk:cjs")) ext.add_startup_script("zelk:cjs", std::string(*cjs));
  return ext;
}
}  // namespace zelk::modules
