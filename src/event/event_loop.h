// The event loop of one runtime, on libuv: the timer table (one uv_timer_t armed at the earliest deadline
// while the loop waits), the immediate count, the asynchronous operations in flight, the ready queue of
// events for JavaScript, and the channel through which everything from other threads (and from libuv
// callbacks) comes back. The run loop itself, which decides the order in which events reach JavaScript, is
// the Runtime's; this class gives it the primitives.
//
// Everything except the Channel runs on the loop's own thread (the JavaScript thread).
#pragma once

#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "event/channel.h"
#include "event/timer_table.h"
#include "zelk/op.h"

namespace zelk::event {

struct TimerEvent {
  std::uint64_t id;
};
struct ImmediatesEvent {};
struct OpFinishedEvent {
  std::uint64_t id;
  OpResult outcome;
};
using Event = std::variant<TimerEvent, ImmediatesEvent, OpFinishedEvent, HostEvent>;

class EventLoop {
 public:
  // Fails with libuv's description when the loop or its handles cannot be created.
  static std::expected<std::unique_ptr<EventLoop>, std::string> create();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // --- timer ops (ids come from the one counter that operations share) ---
  std::uint64_t timer_start(double delay_ms, bool repeat);
  void timer_cancel(std::uint64_t id) { timers_.cancel(id); }
  void timer_ref(std::uint64_t id, bool referenced) { timers_.set_referenced(id, referenced); }
  void timer_refresh(std::uint64_t id) { timers_.refresh(id, Clock::now()); }
  void set_immediate_count(std::uint64_t n) { immediate_count_ = n; }
  std::uint64_t immediate_count() const { return immediate_count_; }
  const TimerTable& timers() const { return timers_; }

  // --- run-loop primitives ---
  // Queues a timer event for every timer due now, in key order; true when it queued any.
  bool fire_due_timers();
  // Runs the libuv callbacks that are ready without blocking (pool completions, I/O of loop-driven ops),
  // then moves every message waiting in the channel into the ready queue in arrival order: host events as
  // they are, operation outcomes only while their id is still pending (others were abandoned). True when
  // it queued anything.
  bool move_arrived();
  // True when an event is queued, a referenced timer exists, an operation is pending, an immediate is
  // queued, or the keep-alive count is above zero.
  bool alive() const;
  std::optional<TimePoint> next_deadline() const { return timers_.next_deadline(); }
  // Sleeps in the kernel until a channel message arrives (or the loop is woken), the next deadline of any
  // timer passes, or a libuv callback runs. The caller then moves arrived messages.
  void wait();
  // Drops every timer, pending operation (pool work not yet started is cancelled; outcomes that still
  // arrive are dropped), queued event and channel message, and zeroes the immediate count.
  void clear();
  // Starts a pending operation and returns its id: a blocking part runs on libuv's pool, an on_loop part is
  // started here with the uv_loop_t*; either way the outcome comes back through the channel.
  std::uint64_t start_operation(PendingOp op);
  std::size_t pending_operations() const { return pending_.size(); }
  // Pending loop-driven operations that must not keep the loop alive on their own (a read on an unref'd
  // socket). The caller counts an operation here only while it holds the operation's completion, and
  // takes it back out before calling it.
  void add_unreferenced(int delta) { unreferenced_ += delta; }

  std::deque<Event>& ready() { return ready_; }
  const std::shared_ptr<Channel>& channel() const { return channel_; }
  // The libuv loop (a uv_loop_t*), for ops that drive their own handles on it.
  void* uv_loop() const;

  struct Uv;

 private:
  EventLoop() = default;
  struct Task;

  std::unique_ptr<Uv> uv_;
  std::shared_ptr<Channel> channel_;
  TimerTable timers_;
  std::uint64_t last_id_ = 0;
  std::uint64_t immediate_count_ = 0;
  std::int64_t unreferenced_ = 0;
  std::unordered_map<std::uint64_t, std::shared_ptr<Task>> pending_;
  std::deque<Event> ready_;
};

// The OpState entry through which the event ops and asynchronous op calls reach the loop. The loop outlives
// the runtime's OpState, so the pointer stays valid for every op.
struct LoopRef {
  EventLoop* loop = nullptr;
  EventLoop& operator*() const { return *loop; }
  EventLoop* operator->() const { return loop; }
};

}  // namespace zelk::event
