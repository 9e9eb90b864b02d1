#include "api/api_extension.h"

#include "api/fs/fs_ops.h"
#include "core/builtin_js.h"

namespace zelk::api {

namespace {

// Modules that belong to other extensions ("module" to the loader, "zelk" to the host bridge) or are
// startup scripts rather than modules.
bool belongs_to_api(std::string_view name) {
  return name != "module" && name != "zelk" && !name.starts_with("zelk:");
}

}  // namespace

Extension make_extension() {
  Extension ext("api");
  sys::register_ops(ext);
  bytes::register_ops(ext);
  fs::register_ops(ext);
  fs::register_watch_ops(ext);
  net::register_ops(ext);
  url::register_ops(ext);
  intl::register_ops(ext);
  zlib::register_ops(ext);
  for (auto [name, source] : builtin_js::all()) {
    if (belongs_to_api(name)) ext.add_static_source(std::string(name), source);
  }
  if (auto boot = builtin_js::get("zelk:bootstrap")) ext.add_startup_script("zelk:bootstrap", std::string(*boot));
  return ext;
}

}  // namespace zelk::api
