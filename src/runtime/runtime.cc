// The Runtime: creation of the loop, op state and engine, the entries, and the run loop that decides in
// which order timers, finished operations, host messages and immediates reach JavaScript.
#include "zelk/runtime.h"

#include <cmath>
#include <limits>

#include "api/api_extension.h"
#include "api/sys/process_info.h"
#include "engine/engine.h"
#include "event/event_extension.h"
#include "event/event_loop.h"
#include "host/host_extension.h"
#include "host/host_state.h"
#include "modules/modules_extension.h"
#include "modules/resolve.h"
#include "platform/process.h"
#include "runtime/worker.h"

namespace zelk {

std::string RuntimeError::text() const {
  switch (kind) {
    case Kind::EngineTerminated:
      return "terminated";
    case Kind::Exited:
      return "the program exited with code " + std::to_string(code);
    case Kind::EngineMessage:
    case Kind::Other:
      break;
  }
  return message;
}

struct RuntimeHandle::State {
  std::shared_ptr<event::Channel> channel;
  std::shared_ptr<engine::InterruptState> interrupt;
};

bool RuntimeHandle::send(std::string name, Json payload) const {
  if (!state_) return false;
  return state_->channel->send(event::HostEvent{std::move(name), std::move(payload), nullptr});
}

void RuntimeHandle::add_keep_alive() const {
  if (state_) state_->channel->add_keep_alive();
}

void RuntimeHandle::release_keep_alive() const {
  if (state_) state_->channel->release_keep_alive();
}

void RuntimeHandle::terminate() const {
  if (!state_) return;
  state_->interrupt->request_termination();
  // A loop asleep in the kernel must wake to notice; running JavaScript stops at its next interrupt check.
  state_->channel->wake();
}

namespace {

// How a turn of the loop ended when it did not fail.
enum class LoopEnd {
  Finished,    // the program finished (exited is set)
  ReplyReady,  // the watched reply slot holds a value
  Drained,     // nothing left to do while waiting for a reply; exit events not run
};

// emitExit's result as an exit code: numbers truncated toward zero and clamped to 32 bits, anything else 0.
std::int32_t to_exit_code(const OpValue& v) {
  if (!v.is_json() || !v.json().is_number()) return 0;
  double d = v.json().as_double();
  if (std::isnan(d)) return 0;
  d = std::trunc(d);
  if (d <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (d >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(d);
}

// startImmediates' result as a count: numbers truncated toward zero, negative, NaN and non-numbers give 0.
std::uint64_t to_count(const OpValue& v) {
  if (!v.is_json() || !v.json().is_number()) return 0;
  return to_unsigned(v.json().as_double());
}

Json to_json(OpValue v) {
  if (v.is_json()) return std::move(v.json());
  return Json();
}

}  // namespace

struct Runtime::Impl {
  // Declared in construction order; the destructor takes them down in reverse, engine first, loop last
  // (op state entries may still close handles on the loop).
  std::unique_ptr<event::EventLoop> loop;
  std::unique_ptr<OpState> state;
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<RuntimeHandle::State> handle_state;
  bool exited = false;
  std::int32_t exit_code = 0;

  ~Impl() {
    if (engine) engine->clear();
    engine.reset();
    state.reset();
    loop.reset();
  }

  // ---- finishing ----

  void finish(std::int32_t code) {
    exited = true;
    exit_code = code;
    loop->clear();
    loop->channel()->close();
  }

  // The program was terminated (internal.terminate or a handle): finish with the requested code, or 1.
  RuntimeError finish_terminated() {
    if (!exited) finish(engine->exit_request().value_or(1));
    return RuntimeError::exited(exit_code);
  }

  RuntimeError from_engine(const engine::EngineError& e) {
    if (e.is_terminated()) return finish_terminated();
    return RuntimeError::engine_message(e.text());
  }

  // ---- hooks ----

  RuntimeResult<void> ticks() {
    if (auto r = engine->process_ticks_and_rejections(); !r) return std::unexpected(from_engine(r.error()));
    return {};
  }

  // Calls a hook on `internal`, then (with_ticks) the tick and promise drain. A termination finishes the
  // program and comes back as Exited(code).
  RuntimeResult<OpValue> call(std::string_view hook, std::vector<OpValue> args, bool with_ticks) {
    auto r = engine->call_hook(hook, std::move(args));
    if (!r) return std::unexpected(from_engine(r.error()));
    if (with_ticks) {
      if (auto t = ticks(); !t) return std::unexpected(t.error());
    }
    return std::move(*r);
  }

  // ---- events ----

  RuntimeResult<void> handle(event::Event& ev) {
    if (auto* t = std::get_if<event::TimerEvent>(&ev)) {
      if (auto r = call("fireTimer", {OpValue(Json(t->id))}, true); !r) return std::unexpected(r.error());
      return {};
    }
    if (std::holds_alternative<event::ImmediatesEvent>(ev)) {
      auto n = call("startImmediates", {}, false);
      if (!n) return std::unexpected(n.error());
      for (std::uint64_t i = 0, count = to_count(*n); i < count; ++i) {
        if (auto r = call("runImmediate", {}, true); !r) return std::unexpected(r.error());
      }
      return {};
    }
    if (auto* done = std::get_if<event::OpFinishedEvent>(&ev)) {
      if (auto r = engine->complete_op(done->id, std::move(done->outcome)); !r) {
        return std::unexpected(from_engine(r.error()));
      }
      return ticks();
    }
    auto& host = std::get<event::HostEvent>(ev);
    OpValue reply_id;
    if (host.reply) reply_id = OpValue(Json(state->get<host::Replies>().add(std::move(host.reply))));
    auto r = call("hostMessage", {OpValue(std::move(host.name)), OpValue(std::move(host.payload)), std::move(reply_id)},
                  true);
    if (!r) return std::unexpected(r.error());
    return {};
  }

  // Handles queued events in order until the queue is empty or the watched reply is ready (true then).
  // The first failure drops the events still queued.
  RuntimeResult<bool> process_queue(const ReplySlot* watch) {
    auto& queue = loop->ready();
    while (!queue.empty()) {
      if (watch && watch->ready()) return true;
      event::Event ev = std::move(queue.front());
      queue.pop_front();
      if (auto r = handle(ev); !r) {
        if (!exited) queue.clear();
        return std::unexpected(r.error());
      }
    }
    return watch && watch->ready();
  }

  void queue_immediates_if_any() {
    if (loop->immediate_count() > 0) loop->ready().push_back(event::ImmediatesEvent{});
  }

  // The run loop. With a watched reply it returns as soon as the reply holds a value, and returns Drained
  // instead of running the exit events when nothing is left to do.
  RuntimeResult<LoopEnd> drive(const ReplySlot* watch) {
#define ZELK_PROCESS()                                         \
  do {                                                         \
    auto processed = process_queue(watch);                     \
    if (!processed) return std::unexpected(processed.error()); \
    if (*processed) return LoopEnd::ReplyReady;                \
  } while (0)

    for (;;) {
      if (watch && watch->ready()) return LoopEnd::ReplyReady;
      // A handle's termination wakes a sleeping loop without running JavaScript; notice it here.
      if (engine->is_terminated()) return std::unexpected(finish_terminated());
      // Events left by a reply wait that returned in the middle of a batch come first.
      if (!loop->ready().empty()) {
        ZELK_PROCESS();
        continue;
      }
      // 1. Due timers, earliest first, ties in scheduling order.
      if (loop->fire_due_timers()) {
        ZELK_PROCESS();
        continue;
      }
      // 2. Finished operations and host messages, in arrival order, then the immediates batch.
      if (loop->move_arrived()) {
        queue_immediates_if_any();
        ZELK_PROCESS();
        continue;
      }
      // 3. Nothing pending: the program ends (or the reply wait gives up).
      if (!loop->alive()) {
        if (watch) return LoopEnd::Drained;
        if (auto r = call("emitBeforeExit", {}, true); !r) return std::unexpected(r.error());
        if (loop->alive()) continue;
        auto code = call("emitExit", {}, false);
        if (!code) return std::unexpected(code.error());
        finish(to_exit_code(*code));
        return LoopEnd::Finished;
      }
      // 4. Immediates run before the loop sleeps.
      if (loop->immediate_count() > 0) {
        queue_immediates_if_any();
        ZELK_PROCESS();
        continue;
      }
      // 5. Sleep until a message, the next deadline of any timer, or a libuv callback.
      loop->wait();
      if (loop->move_arrived()) {
        queue_immediates_if_any();
        ZELK_PROCESS();
      }
    }
#undef ZELK_PROCESS
  }

  // Drives the loop until the reply is ready; the reply's failure is Other(text); a loop that runs dry or a
  // program that ends first gives Exited(code).
  RuntimeResult<Json> run_until_reply(const ReplySlot& reply) {
    if (!reply.ready()) {
      if (exited) return std::unexpected(RuntimeError::exited(exit_code));
      auto end = drive(&reply);
      if (!end) return std::unexpected(end.error());
      if (*end != LoopEnd::ReplyReady) return std::unexpected(RuntimeError::exited(exit_code));
    }
    const auto& outcome = *reply.outcome();
    if (!outcome) return std::unexpected(RuntimeError::other(outcome.error()));
    return *outcome;
  }
};

Runtime::Runtime(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Runtime::Runtime(Runtime&&) noexcept = default;
Runtime& Runtime::operator=(Runtime&&) noexcept = default;
Runtime::~Runtime() = default;

RuntimeResult<Runtime> Runtime::create(RuntimeOptions options) {
  auto impl = std::make_unique<Impl>();

  auto loop = event::EventLoop::create();
  if (!loop) return std::unexpected(RuntimeError::other(loop.error()));
  impl->loop = std::move(*loop);

  impl->state = std::make_unique<OpState>();
  OpState& state = *impl->state;
  state.put(event::LoopRef{impl->loop.get()});
  std::string exec_path = options.exec_path ? *options.exec_path : platform::executable_path().value_or("");
  state.put(api::sys::ProcessInfo{options.argv, std::move(exec_path)});
  state.put(host::Replies{});
  state.put(host::HostListeners{});

  engine::EngineOptions engine_options;
  engine_options.memory_limit = options.memory_limit;
  engine_options.max_stack_size = options.max_stack_size;
  engine_options.timeout = options.timeout;
  event::EventLoop* raw_loop = impl->loop.get();
  auto engine = engine::Engine::create(engine_options, state,
                                       [raw_loop](PendingOp op) { return raw_loop->start_operation(std::move(op)); });
  if (!engine) return std::unexpected(impl->from_engine(engine.error()));
  impl->engine = std::move(*engine);

  std::vector<Extension> extensions;
  extensions.push_back(event::make_extension());
  extensions.push_back(modules::make_extension());
  extensions.push_back(api::make_extension());
  extensions.push_back(host::make_extension());
  extensions.push_back(worker::make_extension());
  for (auto& ext : options.extensions) extensions.push_back(std::move(ext));
  if (auto r = impl->engine->install(extensions); !r) {
    return std::unexpected(r.error().is_terminated() ? RuntimeError::terminated()
                                                     : RuntimeError::engine_message(r.error().text()));
  }

  impl->handle_state = std::make_shared<RuntimeHandle::State>(
      RuntimeHandle::State{impl->loop->channel(), impl->engine->interrupt_state()});
  return Runtime(std::move(impl));
}

void Runtime::on_message(HostListener listener) {
  impl_->state->get<host::HostListeners>().listeners.push_back(std::move(listener));
}

bool Runtime::send(std::string name, Json payload) { return handle().send(std::move(name), std::move(payload)); }

PendingReply Runtime::request(std::string name, Json payload) {
  auto slot = std::make_shared<ReplySlot>();
  if (!impl_->loop->channel()->send(event::HostEvent{std::move(name), std::move(payload), slot})) {
    slot->fail("the runtime no longer accepts messages");
  }
  return slot;
}

RuntimeResult<Json> Runtime::wait_for_reply(const PendingReply& reply) {
  if (!reply) return std::unexpected(RuntimeError::other("no reply to wait for"));
  return impl_->run_until_reply(*reply);
}

RuntimeHandle Runtime::handle() const { return RuntimeHandle(impl_->handle_state); }

RuntimeResult<std::string> Runtime::load_plugin(std::string_view path) {
  if (impl_->exited) return std::unexpected(RuntimeError::exited(impl_->exit_code));
  auto slot = std::make_shared<ReplySlot>();
  auto& replies = impl_->state->get<host::Replies>();
  std::uint64_t id = replies.add(slot);
  auto called = impl_->call("loadPlugin", {OpValue(std::string(path)), OpValue(Json(id))}, true);
  RuntimeResult<Json> reply = called ? impl_->run_until_reply(*slot) : std::unexpected(called.error());
  // An unanswered slot has no one left to answer it.
  if (!impl_->exited) impl_->state->get<host::Replies>().take(id);
  if (!reply) return std::unexpected(reply.error());
  return reply->is_string() ? reply->as_string() : std::string();
}

RuntimeResult<void> Runtime::run_main(std::string_view file_name) {
  std::string kind(modules::main_file_kind(*impl_->state, file_name));
  if (auto r = impl_->call("runMain", {OpValue(std::string(file_name)), OpValue(std::move(kind))}, true); !r) {
    return std::unexpected(r.error());
  }
  return {};
}

RuntimeResult<std::int32_t> Runtime::eval(std::string_view code, bool print) {
  if (auto r = impl_->call("runEval", {OpValue(std::string(code)), OpValue(print)}, true); !r) {
    if (r.error().kind == RuntimeError::Kind::Exited && impl_->exited) return impl_->exit_code;
    return std::unexpected(r.error());
  }
  return run_event_loop();
}

RuntimeResult<void> Runtime::start_repl() {
  if (auto r = impl_->call("startRepl", {}, true); !r) return std::unexpected(r.error());
  return {};
}

RuntimeResult<std::int32_t> Runtime::run_event_loop() {
  if (impl_->exited) return impl_->exit_code;
  auto end = impl_->drive(nullptr);
  if (!end) {
    if (end.error().kind == RuntimeError::Kind::Exited && impl_->exited) return impl_->exit_code;
    return std::unexpected(end.error());
  }
  return impl_->exit_code;
}

RuntimeResult<Json> Runtime::eval_script(std::string_view source) {
  auto r = impl_->engine->eval_script(source);
  if (!r) return std::unexpected(impl_->from_engine(r.error()));
  if (auto t = impl_->ticks(); !t) return std::unexpected(t.error());
  return to_json(std::move(*r));
}

bool Runtime::exited() const { return impl_->exited; }
std::int32_t Runtime::exit_code() const { return impl_->exit_code; }

}  // namespace zelk
