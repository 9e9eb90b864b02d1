/*
 * Holds timers twice over: an entry per id with its deadline, interval and flags, and an ordered
 * set of (deadline, sequence, id) keys that gives firing order. Every change to a deadline first
 * erases the old key, rebuilt from the entry, and then inserts the new one, so entry and key stay
 * in step. The sequence counter only grows, so timers with equal deadlines fire in the order they
 * were armed. referenced_ counts entries whose referenced flag is set, and every path that adds,
 * removes or flips one adjusts it.
 */
#include "event/timer_table.h"

#include <cmath>

namespace zelk::event {

Micros TimerTable::duration_for(double delay_ms) {
  // isfinite rejects NaN and both infinities before the comparison, so they fall back to 1 ms; 0.5
  // gives 1000 µs and 1.5 gives 1500.
  if (!std::isfinite(delay_ms) || delay_ms < 1) return Micros(1000);
  double ms = std::min(delay_ms, 2147483647.0);
  // The cast truncates toward zero: 10.0004 ms is 10000.4 µs and is stored as 10000.
  return Micros(static_cast<std::int64_t>(ms * 1000));
}

void TimerTable::start(std::uint64_t id, double delay_ms, bool repeat, TimePoint now) {
  Micros duration = duration_for(delay_ms);
  // A reused id replaces its old timer rather than leaving a stale key behind.
  cancel(id);
  Entry e{now + duration, duration, ++last_sequence_, repeat, true};
  order_.emplace(e.deadline, e.sequence, id);
  entries_.emplace(id, e);
  ++referenced_;
}

void TimerTable::cancel(std::uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  // The key must be rebuilt from the stored deadline and sequence exactly as inserted, or the
  // erase finds nothing.
  order_.erase(Key(it->second.deadline, it->second.sequence, id));
  if (it->second.referenced) --referenced_;
  entries_.erase(it);
}

void TimerTable::set_referenced(std::uint64_t id, bool referenced) {
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.referenced == referenced) return;
  it->second.referenced = referenced;
  if (referenced) {
    ++referenced_;
  } else {
    --referenced_;
  }
}

void TimerTable::refresh(std::uint64_t id, TimePoint now) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  order_.erase(Key(e.deadline, e.sequence, id));
  e.deadline = now + e.interval;
  e.sequence = ++last_sequence_;
  order_.emplace(e.deadline, e.sequence, id);
}

std::size_t TimerTable::take_due(TimePoint now, std::vector<std::uint64_t>& out) {
  std::size_t n = 0;
  // A re-armed interval lands at now plus at least 1 ms, which is after now, so this loop cannot
  // meet it again and always ends.
  while (!order_.empty() && std::get<0>(*order_.begin()) <= now) {
    std::uint64_t id = std::get<2>(*order_.begin());
    order_.erase(order_.begin());
    auto it = entries_.find(id);
    if (it->second.repeat) {
      // Measured from this pass, not from the missed deadline: late intervals are not caught up.
      Entry& e = it->second;
      e.deadline = now + e.interval;
      e.sequence = ++last_sequence_;
      order_.emplace(e.deadline, e.sequence, id);
    } else {
      if (it->second.referenced) --referenced_;
      entries_.erase(it);
    }
    out.push_back(id);
    ++n;
  }
  return n;
}

std::optional<TimePoint> TimerTable::next_deadline() const {
  if (order_.empty()) return std::nullopt;
  return std::get<0>(*order_.begin());
}

const TimerTable::Entry* TimerTable::find(std::uint64_t id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

void TimerTable::clear() {
  entries_.clear();
  order_.clear();
  referenced_ = 0;
}

}  // namespace zelk::event
