// Placeholder until the fetch client lands: registers nothing.
#include "api/net/net_families.h"

namespace zelk::api::net {
void register_fetch_ops(Extension&) {}
}  // namespace zelk::api::net
