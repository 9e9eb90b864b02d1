/*
 * Turns the arguments of the timer and immediate ops into calls on the runtime's EventLoop, which
 * it reaches through the LoopRef entry in OpState. A bad id or count becomes the op's failure
 * before the loop is touched. Each op returns undefined, except op_timer_start, which returns the
 * new id. make_extension registers every op in the table under its own name.
 */
#include "event/event_extension.h"

#include <limits>

#include "event/event_loop.h"

namespace zelk::event {

namespace {

EventLoop& loop_of(OpState& state) { return *state.get<LoopRef>(); }

// Parses argument i as a number, with an error that names the argument, then converts it with
// to_unsigned. It is used for timer ids and the immediate count alike.
std::expected<std::uint64_t, OpError> id_arg(OpArgs args, std::size_t i, std::string_view name) {
  auto n = number_arg(args, i, name);
  if (!n) return std::unexpected(std::move(n.error()));
  return to_unsigned(*n);
}

}  // namespace

OpResult op_timer_start(OpState& state, OpArgs args) {
  // Anything but a number counts as a 1 ms delay, as Node does for a missing or odd delay.
  const OpValue& delay = arg_at(args, 0);
  double ms = delay.is_json() && delay.json().is_number() ? delay.json().as_double() : 1.0;
  // The second argument is the repeat flag. The id comes from the counter that operations share.
  std::uint64_t id = loop_of(state).timer_start(ms, bool_arg(args, 1));
  return OpValue(Json(id));
}

OpResult op_timer_cancel(OpState& state, OpArgs args) {
  auto id = id_arg(args, 0, "id");
  if (!id) return std::unexpected(std::move(id.error()));
  loop_of(state).timer_cancel(*id);
  return OpValue();
}

OpResult op_timer_ref(OpState& state, OpArgs args) {
  auto id = id_arg(args, 0, "id");
  if (!id) return std::unexpected(std::move(id.error()));
  loop_of(state).timer_ref(*id, bool_arg(args, 1));
  return OpValue();
}

OpResult op_timer_refresh(OpState& state, OpArgs args) {
  auto id = id_arg(args, 0, "id");
  if (!id) return std::unexpected(std::move(id.error()));
  loop_of(state).timer_refresh(*id);
  return OpValue();
}

OpResult op_set_immediates(OpState& state, OpArgs args) {
  auto count = id_arg(args, 0, "count");
  if (!count) return std::unexpected(std::move(count.error()));
  loop_of(state).set_immediate_count(*count);
  return OpValue();
}

namespace {
constexpr OpDecl kOps[] = {
    {"op_timer_start", op_timer_start},     {"op_timer_cancel", op_timer_cancel},
    {"op_timer_ref", op_timer_ref},         {"op_timer_refresh", op_timer_refresh},
    {"op_set_immediates", op_set_immediates},
};
}  // namespace

Extension make_extension() {
  Extension ext("event");
  ext.add_ops(kOps);
  return ext;
}

}  // namespace zelk::event
