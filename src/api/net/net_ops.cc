// Placeholder until the net op family lands: registers nothing.
#include "api/api_extension.h"

namespace zelk::api::net {
void register_ops(Extension&) {}
}  // namespace zelk::api::net
