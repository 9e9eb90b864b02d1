// The script engine: one QuickJS-ng runtime and context per zelk Runtime, the `internal` object, the one
// guarded entry into JavaScript, op registration, the pending-operation table and the rejection tracker.
//
// This folder is the only one that includes quickjs.h. Everything here runs on the JavaScript thread except
// InterruptState, which any thread may touch.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelk/op.h"

namespace zelk::engine {

struct EngineOptions {
  std::optional<std::size_t> memory_limit;
  std::optional<std::size_t> max_stack_size;  // absent: 8 MiB
  std::optional<std::chrono::milliseconds> timeout;
};

// Shared between the engine and every RuntimeHandle.
struct InterruptState {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::atomic<std::uint64_t> entry_mark{0};
  std::uint64_t timeout_ms = 0;
  std::atomic<bool> terminated{false};
  std::atomic<bool> timed_out{false};
  // The deadline of the innermost vm evaluation with a time limit (a mark; 0 when none), and whether the
  // interrupt handler stopped it.
  std::atomic<std::uint64_t> vm_deadline{0};
  std::atomic<bool> vm_fired{false};

  std::uint64_t now_mark() const;
  void request_termination() { terminated.store(true); }
};

// The failure of a guarded entry: Terminated, or a message text.
struct EngineError {
  struct Terminated {};
  std::variant<Terminated, std::string> v;

  static EngineError terminated() { return {Terminated{}}; }
  static EngineError message(std::string m) { return {std::move(m)}; }
  bool is_terminated() const { return std::holds_alternative<Terminated>(v); }
  // "terminated" or the message.
  std::string text() const;
};

template <class T>
using EngineResult = std::expected<T, EngineError>;

// Starts a pending operation on the loop and returns its fresh id (the loop's one id counter).
using StartOperationFn = std::function<std::uint64_t(PendingOp)>;

class Engine {
 public:
  static EngineResult<std::unique_ptr<Engine>> create(const EngineOptions& options, OpState& state,
                                                      StartOperationFn start_operation);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Registers every extension's state, sources and ops, then runs all startup scripts in order.
  EngineResult<void> install(std::vector<Extension>& extensions);

  // Calls internal[name](...args) with internal as receiver.
  EngineResult<OpValue> call_hook(std::string_view name, std::vector<OpValue> args);
  // Runs processTicksAndRejections, the job drain and unhandled-rejection reports until all are empty.
  EngineResult<void> process_ticks_and_rejections();
  // Delivers an async op's outcome to its promise; an unknown id is dropped.
  EngineResult<void> complete_op(std::uint64_t id, OpResult outcome);
  // Evaluates source as a global script named "zelk:eval".
  EngineResult<OpValue> eval_script(std::string_view source);

  bool is_terminated() const;
  std::optional<std::int32_t> exit_request() const;
  std::shared_ptr<InterruptState> interrupt_state() const;
  // Drops pending-operation entries and tracked rejections (before the context goes).
  void clear();

  struct Impl;

 private:
  explicit Engine(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelk::engine
