// Placeholder until hashing and random values land: registers nothing.
#include "api/sys/sys_families.h"

namespace zelk::api::sys {
void register_crypto_ops(Extension&) {}
}  // namespace zelk::api::sys
