// The timer table: every live timer by id, and the keys (deadline, sequence, id) in firing order. Pure data
// with the clock passed in, so the ordering rules are testable without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace zelk::event {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Micros = std::chrono::microseconds;

class TimerTable {
 public:
  struct Entry {
    TimePoint deadline;
    Micros interval;
    std::uint64_t sequence;
    bool repeat;
    bool referenced;
  };

  // The duration of a timer asked for with `delay_ms`: at least 1 ms (0, negatives, NaN and infinities
  // give 1 ms), at most 2147483647 ms, fractions kept down to the microsecond.
  static Micros duration_for(double delay_ms);

  // Creates a referenced timer under `id` (ids come from the loop's one counter).
  void start(std::uint64_t id, double delay_ms, bool repeat, TimePoint now);
  // The rest ignore ids without a timer.
  void cancel(std::uint64_t id);
  void set_referenced(std::uint64_t id, bool referenced);
  // Restarts the interval from now; the timer now sorts after timers started earlier with the same deadline.
  void refresh(std::uint64_t id, TimePoint now);

  // Removes every timer due at `now` (deadline not later than now) in key order and appends its id to
  // `out`; intervals are re-armed at now + interval, so none fires twice in one call. Returns how many.
  std::size_t take_due(TimePoint now, std::vector<std::uint64_t>& out);

  // The deadline of the first key, referenced or not.
  std::optional<TimePoint> next_deadline() const;
  std::size_t referenced_count() const { return referenced_; }
  std::size_t size() const { return entries_.size(); }
  const Entry* find(std::uint64_t id) const;
  void clear();

 private:
  using Key = std::tuple<TimePoint, std::uint64_t, std::uint64_t>;  // deadline, sequence, id
  std::unordered_map<std::uint64_t, Entry> entries_;
  std::set<Key> order_;
  std::uint64_t last_sequence_ = 0;
  std::size_t referenced_ = 0;
};

}  // namespace zelk::event
