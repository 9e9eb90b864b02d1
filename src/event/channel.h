// The way into a runtime's event loop from anywhere: a mutex-protected queue of messages whose every send
// wakes the loop through a libuv async handle, plus the atomic keep-alive count. Shared (by shared_ptr)
// between the loop, its LoopRef, pending operations and every RuntimeHandle; it outlives the loop and then
// refuses messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "zelk/json.h"
#include "zelk/op.h"
#include "zelk/runtime.h"

namespace zelk::event {

// A message for JavaScript's host listeners; with a reply slot it is a request.
struct HostEvent {
  std::string name;
  Json payload;
  std::shared_ptr<ReplySlot> reply;  // null for a plain message
};

// The outcome of an asynchronous operation, keyed by the id that start_operation gave it.
struct OpOutcome {
  std::uint64_t id;
  OpResult outcome;
};

using ChannelMessage = std::variant<HostEvent, OpOutcome>;

class Channel {
 public:
  // `wake` is called (with the channel's lock held, so never after close) to wake the loop.
  using WakeFn = void (*)(void* target);
  Channel(WakeFn wake, void* target) : wake_(wake), target_(target) {}

  // Queues a message and wakes the loop; false (message dropped) once the channel is closed.
  bool send(ChannelMessage message);
  // Wakes the loop without a message (it re-checks whether it is still alive).
  void wake();
  // Takes every queued message, in arrival order.
  std::deque<ChannelMessage> take_all();
  // Refuses every later message and drops the queued ones; the loop is never woken again.
  void close();
  bool closed() const;

  // The keep-alive count (any thread). Releasing wakes the loop; releasing below zero is ignored.
  void add_keep_alive() { keep_alive_.fetch_add(1); }
  void release_keep_alive();
  std::uint64_t keep_alive_count() const { return keep_alive_.load(); }

 private:
  mutable std::mutex mu_;
  std::deque<ChannelMessage> queue_;
  bool closed_ = false;
  WakeFn wake_;
  void* target_;
  std::atomic<std::uint64_t> keep_alive_{0};
};

}  // namespace zelk::event
