// The host bridge ops: messages from JavaScript to the application, replies to the application's
// requests, and the version text.
#include "host/host_extension.h"
#include "host/host_state.h"

#include "core/builtin_js.h"

namespace zelk::host {

namespace {

constexpr const char* kVersion = "0.1.0";

OpResult op_host_reply(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  bool ok = bool_arg(args, 1);
  auto slot = state.get<Replies>().take(to_unsigned(*id));
  if (!slot) return OpValue();
  if (ok) {
    slot->fill(json_arg(args, 2));
  } else {
    slot->fill(std::unexpected(optional_string_arg(args, 2).value_or("")));
  }
  return OpValue();
}

OpResult op_host_send(OpState& state, OpArgs args) {
  auto name = string_arg(args, 0, "name");
  if (!name) return std::unexpected(name.error());
  Json payload = json_arg(args, 1);
  // Copied first: a listener added while these run is not called this time.
  std::vector<HostListener> listeners = state.get<HostListeners>().listeners;
  for (auto& listener : listeners) {
    Json copy = payload;
    listener(*name, copy);
  }
  return OpValue();
}

OpResult op_zelk_version(OpState&, OpArgs) { return OpValue(kVersion); }

constexpr OpDecl kHostOps[] = {
    {"op_host_reply", op_host_reply},
    {"op_host_send", op_host_send},
    {"op_zelk_version", op_zelk_version},
};

}  // namespace

Extension make_extension() {
  Extension ext("host");
  ext.add_ops(kHostOps);
  if (auto m = builtin_js::get("zelk")) ext.add_static_source("zelk", *m);
  return ext;
}

}  // namespace zelk::host
