// Placeholder until the sys op family lands: registers nothing.
#include "api/api_extension.h"

namespace zelk::api::sys {
void register_ops(Extension&) {}
}  // namespace zelk::api::sys
