// Placeholder until the fs op family lands: registers nothing.
#include "api/api_extension.h"

namespace zelk::api::fs {
void register_ops(Extension&) {}
}  // namespace zelk::api::fs
