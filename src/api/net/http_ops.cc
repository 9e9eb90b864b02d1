// Placeholder until the HTTP server lands: registers nothing.
#include "api/net/net_families.h"

namespace zelk::api::net {
void register_http_ops(Extension&) {}
}  // namespace zelk::api::net
