// Placeholder until the host bridge lands: carries the "zelk" module only.
#include "host/host_extension.h"

#include "core/builtin_js.h"

namespace zelk::host {
Extension make_extension() {
  Extension ext("host");
  if (auto m = builtin_js::get("zelk")) ext.add_source("zelk", std::string(*m));
  return ext;
}
}  // namespace zelk::host
