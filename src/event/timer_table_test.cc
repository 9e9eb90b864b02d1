#include "event/timer_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelk::event {
namespace {

using std::chrono::milliseconds;

TEST(TimerTable, DurationForDelay) {
  struct Case {
    double delay;
    std::int64_t micros;
  } cases[] = {
      {0, 1000},
      {-5, 1000},
      {0.5, 1000},
      {std::nan(""), 1000},
      {std::numeric_limits<double>::infinity(), 1000},
      {-std::numeric_limits<double>::infinity(), 1000},
      {1, 1000},
      {1.5, 1500},
      {10.0004, 10000},
      {3e9, 2147483647000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimerTable::duration_for(c.delay).count(), c.micros) << "delay " << c.delay;
  }
}

TEST(TimerTable, SameDeadlineFiresInStartOrderAndRefreshMovesBehind) {
  TimePoint t0{};
  TimerTable t;
  t.start(1, 10, false, t0);
  t.start(2, 10, false, t0);
  t.start(3, 5, false, t0 + milliseconds(5));  // same deadline as the others, started last
  std::vector<std::uint64_t> due;
  EXPECT_EQ(t.take_due(t0 + milliseconds(9), due), 0u);
  EXPECT_EQ(t.take_due(t0 + milliseconds(10), due), 3u);
  EXPECT_EQ(due, (std::vector<std::uint64_t>{1, 2, 3}));

  // Refreshing timer 1 at the moment timer 2 starts gives both the same deadline; 1 now sorts later.
  t.start(1, 10, false, t0);
  t.start(2, 10, false, t0);
  t.refresh(1, t0);
  due.clear();
  t.take_due(t0 + milliseconds(10), due);
  EXPECT_EQ(due, (std::vector<std::uint64_t>{2, 1}));
  EXPECT_EQ(t.size(), 0u);
}

TEST(TimerTable, IntervalsRearmFromThePassWithoutCatchingUp) {
  TimePoint t0{};
  TimerTable t;
  t.start(7, 10, true, t0);
  std::vector<std::uint64_t> due;
  // Fifty-five milliseconds late: it fires once, and its next deadline is measured from the pass.
  EXPECT_EQ(t.take_due(t0 + milliseconds(65), due), 1u);
  ASSERT_NE(t.find(7), nullptr);
  EXPECT_EQ(*t.next_deadline(), t0 + milliseconds(75));
  EXPECT_EQ(t.take_due(t0 + milliseconds(74), due), 0u);
  EXPECT_EQ(t.referenced_count(), 1u);
  t.cancel(7);
  EXPECT_EQ(t.referenced_count(), 0u);
  EXPECT_FALSE(t.next_deadline());
}

TEST(TimerTable, ReferencedCount) {
  TimePoint t0{};
  TimerTable t;
  t.start(1, 5, false, t0);
  t.start(2, 5, false, t0);
  EXPECT_EQ(t.referenced_count(), 2u);
  t.set_referenced(1, false);
  t.set_referenced(1, false);  // no change the second time
  EXPECT_EQ(t.referenced_count(), 1u);
  t.cancel(1);  // an unreferenced timer does not count down again
  EXPECT_EQ(t.referenced_count(), 1u);
  t.cancel(99);
  t.refresh(99, t0);
  t.set_referenced(99, true);  // unknown ids are ignored
  EXPECT_EQ(t.referenced_count(), 1u);
  std::vector<std::uint64_t> due;
  t.take_due(t0 + milliseconds(5), due);  // a fired one-shot timer leaves the count
  EXPECT_EQ(t.referenced_count(), 0u);
  // An unreferenced timer still has a deadline (the loop wakes for it) but is not counted.
  t.start(3, 5, false, t0);
  t.set_referenced(3, false);
  EXPECT_EQ(t.referenced_count(), 0u);
  EXPECT_TRUE(t.next_deadline());
}

}  // namespace
}  // namespace zelk::event
