// The net op family: the fetch client, then the HTTP server.
#include "api/api_extension.h"
#include "api/net/net_families.h"

namespace zelk::api::net {
void register_ops(Extension& ext) {
  register_fetch_ops(ext);
  register_http_ops(ext);
}
}  // namespace zelk::api::net
