// The intl op family (ICU, opened on first use): see intl_ops.cc for each op.
#pragma once

#include "zelk/op.h"

namespace zelk::api::intl {

void register_ops(Extension& ext);

}  // namespace zelk::api::intl
