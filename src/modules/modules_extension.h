// The `modules` extension: resolution ops, the "module" built-in and the "zelk:cjs" startup script.
#pragma once

#include "zelk/op.h"

namespace zelk::modules {
Extension make_extension();
}
