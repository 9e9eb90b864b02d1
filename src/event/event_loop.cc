#include "event/event_loop.h"

#include <uv.h>

#include <exception>
#include <mutex>
#include <vector>

namespace zelk::event {

struct EventLoop::Uv {
  uv_loop_t* loop = nullptr;
  uv_async_t* async = nullptr;
  uv_timer_t* timer = nullptr;
};

// A pending operation as the loop tracks it: the pool request while it can still be cancelled.
struct EventLoop::Task {
  uv_work_t* req = nullptr;
};

namespace {

// One blocking operation on libuv's pool. Owned by libuv from uv_queue_work until its after-work callback.
struct Work {
  uv_work_t req;
  std::move_only_function<OpResult()> fn;
  std::optional<OpResult> outcome;
  std::uint64_t id;
  std::shared_ptr<Channel> channel;
  std::shared_ptr<void> task;  // EventLoop::Task, whose req is cleared when the work is done
};

void run_work(uv_work_t* req) {
  Work* w = static_cast<Work*>(req->data);
  // A C++ exception must not unwind into libuv's worker: it becomes the operation's failure.
  try {
    w->outcome = w->fn();
  } catch (const std::exception& e) {
    w->outcome = std::unexpected(OpError::make("Error", e.what()));
  } catch (...) {
    w->outcome = std::unexpected(OpError::make("Error", "the worker failed"));
  }
}

void on_wake(uv_async_t*) {}
// libuv runs due timers before it polls; a timer that is already due when the wait starts would otherwise
// leave UV_RUN_ONCE polling with no timeout at all. Stopping makes that poll return at once.
void on_timer(uv_timer_t* timer) { uv_stop(timer->loop); }
void free_async(uv_handle_t* h) { delete reinterpret_cast<uv_async_t*>(h); }
void free_timer(uv_handle_t* h) { delete reinterpret_cast<uv_timer_t*>(h); }

void wake_async(void* target) { uv_async_send(static_cast<uv_async_t*>(target)); }

// Loops that could not be closed at teardown (pool work still running on a worker thread) are kept here
// for the rest of the process: freeing them would let the worker write into freed memory.
std::mutex graveyard_mu;
std::vector<uv_loop_t*>& graveyard() {
  static auto* loops = new std::vector<uv_loop_t*>();
  return *loops;
}

}  // namespace

namespace {
// Runs on the loop thread once the pool is done with the request (or has cancelled it).
void finish_work(Work* w, int status) {
  if (status != UV_ECANCELED && w->outcome) {
    w->channel->send(OpOutcome{w->id, std::move(*w->outcome)});
  }
  delete w;
}
}  // namespace

std::expected<std::unique_ptr<EventLoop>, std::string> EventLoop::create() {
  std::unique_ptr<EventLoop> self(new EventLoop());
  self->uv_ = std::make_unique<Uv>();
  auto* loop = new uv_loop_t;
  if (int rc = uv_loop_init(loop); rc != 0) {
    delete loop;
    return std::unexpected(std::string("cannot create the event loop: ") + uv_strerror(rc));
  }
  self->uv_->loop = loop;
  auto* async = new uv_async_t;
  if (int rc = uv_async_init(loop, async, on_wake); rc != 0) {
    delete async;
    return std::unexpected(std::string("cannot create the event loop: ") + uv_strerror(rc));
  }
  self->uv_->async = async;
  auto* timer = new uv_timer_t;
  uv_timer_init(loop, timer);
  self->uv_->timer = timer;
  self->channel_ = std::make_shared<Channel>(wake_async, async);
  return self;
}

EventLoop::~EventLoop() {
  if (!uv_) return;
  if (channel_) channel_->close();
  pending_.clear();
  ready_.clear();
  uv_loop_t* loop = uv_->loop;
  if (!loop) return;
  if (uv_->async) uv_close(reinterpret_cast<uv_handle_t*>(uv_->async), free_async);
  if (uv_->timer) uv_close(reinterpret_cast<uv_handle_t*>(uv_->timer), free_timer);
  // Let close callbacks and cancelled pool requests finish. Handles of ops are closed by their owners
  // (state destructors run before the loop goes); anything left open is closed here so that the loop can
  // be freed.
  uv_run(loop, UV_RUN_NOWAIT);
  uv_walk(
      loop,
      [](uv_handle_t* h, void*) {
        if (!uv_is_closing(h)) uv_close(h, nullptr);
      },
      nullptr);
  uv_run(loop, UV_RUN_NOWAIT);
  if (uv_loop_close(loop) == 0) {
    delete loop;
  } else {
    std::lock_guard lock(graveyard_mu);
    graveyard().push_back(loop);
  }
}

void* EventLoop::uv_loop() const { return uv_->loop; }

std::uint64_t EventLoop::timer_start(double delay_ms, bool repeat) {
  std::uint64_t id = ++last_id_;
  timers_.start(id, delay_ms, repeat, Clock::now());
  return id;
}

bool EventLoop::fire_due_timers() {
  std::vector<std::uint64_t> due;
  if (timers_.take_due(Clock::now(), due) == 0) return false;
  for (std::uint64_t id : due) ready_.push_back(TimerEvent{id});
  return true;
}

bool EventLoop::move_arrived() {
  uv_run(uv_->loop, UV_RUN_NOWAIT);
  bool queued = false;
  for (ChannelMessage& m : channel_->take_all()) {
    if (auto* host = std::get_if<HostEvent>(&m)) {
      ready_.push_back(std::move(*host));
      queued = true;
    } else {
      auto& done = std::get<OpOutcome>(m);
      auto it = pending_.find(done.id);
      if (it == pending_.end()) continue;  // abandoned by clear
      pending_.erase(it);
      ready_.push_back(OpFinishedEvent{done.id, std::move(done.outcome)});
      queued = true;
    }
  }
  return queued;
}

bool EventLoop::alive() const {
  return !ready_.empty() || timers_.referenced_count() > 0 || static_cast<std::int64_t>(pending_.size()) > unreferenced_ ||
         immediate_count_ > 0 ||
         channel_->keep_alive_count() > 0;
}

void EventLoop::wait() {
  uv_loop_t* loop = uv_->loop;
  if (auto deadline = next_deadline()) {
    auto now = Clock::now();
    if (*deadline <= now) return;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
    // libuv measures timers from its cached loop time; refresh it so the sleep is not cut short.
    uv_update_time(loop);
    uv_timer_start(uv_->timer, on_timer, static_cast<std::uint64_t>(ms), 0);
  }
  uv_run(loop, UV_RUN_ONCE);
  uv_timer_stop(uv_->timer);
}

void EventLoop::clear() {
  for (auto& [id, task] : pending_) {
    if (task->req) uv_cancel(reinterpret_cast<uv_req_t*>(task->req));
  }
  pending_.clear();
  unreferenced_ = 0;
  timers_.clear();
  immediate_count_ = 0;
  ready_.clear();
  channel_->take_all();
}

std::uint64_t EventLoop::start_operation(PendingOp op) {
  std::uint64_t id = ++last_id_;
  auto task = std::make_shared<Task>();
  pending_[id] = task;
  if (op.blocking) {
    auto* w = new Work{};
    w->req.data = w;
    w->fn = std::move(op.blocking);
    w->id = id;
    w->channel = channel_;
    w->task = task;
    task->req = &w->req;
    if (int rc = uv_queue_work(uv_->loop, &w->req, run_work, [](uv_work_t* req, int status) {
          Work* work = static_cast<Work*>(req->data);
          static_cast<Task*>(work->task.get())->req = nullptr;
          finish_work(work, status);
        });
        rc != 0) {
      task->req = nullptr;
      channel_->send(OpOutcome{id, std::unexpected(OpError::io(-rc, "uv_queue_work"))});
      delete w;
    }
  } else if (op.on_loop) {
    OpCompletion done = [channel = channel_, id](OpResult outcome) {
      channel->send(OpOutcome{id, std::move(outcome)});
    };
    try {
      op.on_loop(uv_->loop, std::move(done));
    } catch (const std::exception& e) {
      channel_->send(OpOutcome{id, std::unexpected(OpError::make("Error", e.what()))});
    } catch (...) {
      channel_->send(OpOutcome{id, std::unexpected(OpError::make("Error", "the operation failed to start"))});
    }
  } else {
    channel_->send(OpOutcome{id, OpValue()});
  }
  return id;
}

}  // namespace zelk::event
