// The net op family: the fetch client, then the HTTP server, stream sockets and name resolution.
#include "api/api_extension.h"
#include "api/net/net_families.h"

namespace zelk::api::net {
void register_ops(Extension& ext) {
  register_fetch_ops(ext);
  register_http_ops(ext);
  register_sock_ops(ext);
  register_dns_ops(ext);
}
}  // namespace zelk::api::net
