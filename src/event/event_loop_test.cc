/*
 * Drives the EventLoop primitives the way a run loop would: it waits in the kernel, moves channel
 * messages and due timers into the ready queue, and checks alive(). Second threads send messages,
 * release keep-alive or hold a pool worker, and they touch only the Channel. The helpers create a
 * loop and spin wait/move until an event is queued.
 */
#include "event/event_loop.h"

#include <gtest/gtest.h>
#include <uv.h>

#include <future>
#include <stdexcept>
#include <thread>

namespace zelk::event {
namespace {

std::unique_ptr<EventLoop> make_loop() {
  auto loop = EventLoop::create();
  EXPECT_TRUE(loop) << loop.error();
  return std::move(*loop);
}

// Waits and moves until something is queued (the loop must be alive).
void wait_for_event(EventLoop& loop) {
  while (!loop.move_arrived() && !loop.fire_due_timers()) loop.wait();
}

TEST(EventLoop, IdsAreSharedByTimersAndOperations) {
  auto loop = make_loop();
  std::uint64_t a = loop->timer_start(10, false);
  // The blocking work queued here is cleared at the end of the test, which cancels it if the pool
  // has not started it yet.
  std::uint64_t b = loop->start_operation(PendingOp{.blocking = [] { return OpResult(OpValue(1)); }});
  std::uint64_t c = loop->timer_start(10, false);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, a + 2);
  loop->clear();
}

TEST(EventLoop, MessageFromAnotherThreadWakesAWaitingLoop) {
  auto loop = make_loop();
  loop->timer_start(60000, false);  // far away: the wait must end because of the message
  std::thread sender([ch = loop->channel()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ch->send(HostEvent{"ping", Json(1), nullptr});
  });
  // No deadline is near, so only the async wake from send can end this wait.
  loop->wait();
  sender.join();
  ASSERT_TRUE(loop->move_arrived());
  ASSERT_EQ(loop->ready().size(), 1u);
  EXPECT_EQ(std::get<HostEvent>(loop->ready().front()).name, "ping");
  // The 60 s timer is not due, so the host message is the only queued event.
  EXPECT_FALSE(loop->fire_due_timers());
}

TEST(EventLoop, WaitSleepsUntilTheNextDeadlineOfAnyTimer) {
  auto loop = make_loop();
  std::uint64_t id = loop->timer_start(20, false);
  // The timer stays in the table and still sets next_deadline, and wait sleeps until that deadline
  // even for unreferenced timers.
  loop->timer_ref(id, false);
  EXPECT_FALSE(loop->alive());  // unreferenced: does not keep the loop alive...
  loop->channel()->add_keep_alive();
  ASSERT_TRUE(loop->alive());
  wait_for_event(*loop);  // ...but wakes it and fires while something else does
  ASSERT_EQ(loop->ready().size(), 1u);
  EXPECT_EQ(std::get<TimerEvent>(loop->ready().front()).id, id);
  loop->ready().clear();
  loop->channel()->release_keep_alive();
  EXPECT_FALSE(loop->alive());
}

TEST(EventLoop, KeepAliveReleaseFromAnotherThreadWakesTheLoop) {
  auto loop = make_loop();
  loop->channel()->add_keep_alive();
  // The release wakes the loop through the channel. Without that wake, the loop below would sleep
  // with no deadline and never see alive() turn false.
  std::thread holder([ch = loop->channel()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ch->release_keep_alive();
  });
  while (loop->alive()) loop->wait();
  holder.join();
  loop->channel()->release_keep_alive();  // below zero is ignored
  EXPECT_EQ(loop->channel()->keep_alive_count(), 0u);
}

TEST(EventLoop, BlockingOperationsReportThroughTheChannel) {
  auto loop = make_loop();
  std::uint64_t ok = loop->start_operation(PendingOp{.blocking = [] { return OpResult(OpValue("done")); }});
  std::uint64_t bad = loop->start_operation(
      PendingOp{.blocking = []() -> OpResult { throw std::runtime_error("disk on fire"); }});
  EXPECT_EQ(loop->pending_operations(), 2u);
  std::map<std::uint64_t, OpResult> got;
  while (got.size() < 2) {
    wait_for_event(*loop);
    for (Event& e : loop->ready()) {
      auto& f = std::get<OpFinishedEvent>(e);
      got.emplace(f.id, std::move(f.outcome));
    }
    loop->ready().clear();
  }
  EXPECT_EQ(*got.at(ok), OpValue("done"));
  ASSERT_FALSE(got.at(bad));
  EXPECT_EQ(got.at(bad).error().cls, "Error");
  EXPECT_EQ(got.at(bad).error().message, "disk on fire");
  // Both outcomes have left pending_, so nothing keeps the loop alive.
  EXPECT_FALSE(loop->alive());
}

TEST(EventLoop, LoopOperationsRunOnTheLoopThread) {
  auto loop = make_loop();
  auto main_thread = std::this_thread::get_id();
  // on_loop runs inside start_operation on this thread. Its 5 ms libuv timer fires during wait's
  // uv_run, sends 42 through the channel, then closes and frees its own handle.
  std::uint64_t id = loop->start_operation(PendingOp{.on_loop = [main_thread](void* uv, OpCompletion done) {
    auto* t = new uv_timer_t;
    uv_timer_init(static_cast<uv_loop_t*>(uv), t);
    t->data = new OpCompletion(std::move(done));
    uv_timer_start(
        t,
        [](uv_timer_t* timer) {
          auto* d = static_cast<OpCompletion*>(timer->data);
          (*d)(OpValue(42));
          delete d;
          uv_close(reinterpret_cast<uv_handle_t*>(timer),
                   [](uv_handle_t* h) { delete reinterpret_cast<uv_timer_t*>(h); });
        },
        5, 0);
    EXPECT_EQ(std::this_thread::get_id(), main_thread);
  }});
  wait_for_event(*loop);
  auto& f = std::get<OpFinishedEvent>(loop->ready().front());
  EXPECT_EQ(f.id, id);
  EXPECT_EQ(*f.outcome, OpValue(42));
}

TEST(EventLoop, ClearAbandonsOperationsAndDropsTheirOutcomes) {
  auto loop = make_loop();
  std::promise<void> go;
  std::shared_future<void> gate = go.get_future().share();
  std::promise<void> started;
  loop->start_operation(PendingOp{.blocking = [gate, &started] {
    started.set_value();
    gate.wait();
    return OpResult(OpValue(1));
  }});
  started.get_future().wait();  // running on a worker: it cannot be cancelled, only abandoned
  loop->timer_start(5, true);
  loop->set_immediate_count(3);
  loop->channel()->send(HostEvent{"queued", Json(), nullptr});
  // The running request cannot be cancelled, but its id leaves pending_, so its outcome is
  // abandoned.
  loop->clear();
  EXPECT_FALSE(loop->alive());
  EXPECT_FALSE(loop->next_deadline());
  go.set_value();
  // The late outcome still arrives but is dropped.
  for (int i = 0; i < 200 && loop->channel()->take_all().empty(); ++i) {
    // Runs ready libuv callbacks for about a second at most, so the after-work callback can send
    // the late outcome. The take_all in the condition consumes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    uv_run(static_cast<uv_loop_t*>(loop->uv_loop()), UV_RUN_NOWAIT);
  }
  EXPECT_FALSE(loop->move_arrived());
  EXPECT_FALSE(loop->alive());
}

TEST(EventLoop, ClosedChannelRefusesMessages) {
  std::shared_ptr<Channel> ch;
  {
    auto loop = make_loop();
    ch = loop->channel();
    EXPECT_TRUE(ch->send(HostEvent{"a", Json(), nullptr}));
  }
  // The loop's destructor closed the channel, which this shared_ptr keeps alive.
  EXPECT_FALSE(ch->send(HostEvent{"b", Json(), nullptr}));
  ch->wake();  // no loop to wake: harmless
  // The count is zero, so this release is ignored, and its wake skips the freed async handle
  // because the channel is closed.
  ch->release_keep_alive();
}

}  // namespace
}  // namespace zelk::event
