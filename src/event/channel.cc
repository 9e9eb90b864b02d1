#include "event/channel.h"

namespace zelk::event {

bool Channel::send(ChannelMessage message) {
  std::lock_guard lock(mu_);
  if (closed_) return false;
  queue_.push_back(std::move(message));
  wake_(target_);
  return true;
}

void Channel::wake() {
  std::lock_guard lock(mu_);
  if (!closed_) wake_(target_);
}

std::deque<ChannelMessage> Channel::take_all() {
  std::lock_guard lock(mu_);
  return std::exchange(queue_, {});
}

void Channel::close() {
  std::deque<ChannelMessage> dropped;
  {
    std::lock_guard lock(mu_);
    closed_ = true;
    dropped.swap(queue_);
  }
  // Dropped outside the lock: a message's destructor (a reply slot, an outcome) may do arbitrary work.
}

bool Channel::closed() const {
  std::lock_guard lock(mu_);
  return closed_;
}

void Channel::release_keep_alive() {
  std::uint64_t n = keep_alive_.load();
  while (n > 0 && !keep_alive_.compare_exchange_weak(n, n - 1)) {
  }
  // A loop waiting only for this holder must notice that it may finish now.
  wake();
}

}  // namespace zelk::event
