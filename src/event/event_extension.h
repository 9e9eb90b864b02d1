// The `event` extension: the timer ops that the `timers` module uses and the immediate count it reports.
// The ops reach the loop through the LoopRef entry that the runtime stores in OpState.
#pragma once

#include "zelk/op.h"

namespace zelk::event {

Extension make_extension();

OpResult op_timer_start(OpState& state, OpArgs args);
OpResult op_timer_cancel(OpState& state, OpArgs args);
OpResult op_timer_ref(OpState& state, OpArgs args);
OpResult op_timer_refresh(OpState& state, OpArgs args);
OpResult op_set_immediates(OpState& state, OpArgs args);

}  // namespace zelk::event
