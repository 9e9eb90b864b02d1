// The `host` extension: the host bridge ops and the "zelk" built-in module.
#pragma once

#include "zelk/op.h"

namespace zelk::host {
Extension make_extension();
}
