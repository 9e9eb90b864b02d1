// Placeholder until the bytes op family lands: registers nothing.
#include "api/api_extension.h"

namespace zelk::api::bytes {
void register_ops(Extension&) {}
}  // namespace zelk::api::bytes
