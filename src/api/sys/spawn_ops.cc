// Placeholder until child processes land: registers nothing.
#include "api/sys/sys_families.h"

namespace zelk::api::sys {
void register_spawn_ops(Extension&) {}
}  // namespace zelk::api::sys
