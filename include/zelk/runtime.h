// The embedding interface of zelk: create a Runtime, exchange named JSON messages with JavaScript, load
// plug-ins, start a program and drive its event loop to an exit code.
//
// A minimal application:
//
//   #include "zelk/runtime.h"
//
//   int main() {
//     zelk::RuntimeOptions options;
//     options.argv = {"/abs/app.js"};
//     auto runtime = zelk::Runtime::create(std::move(options));
//     if (!runtime) { std::fprintf(stderr, "zelk: %s\n", runtime.error().text().c_str()); return 1; }
//     runtime->on_message([](const std::string& name, const zelk::Json& payload) {
//       std::printf("%s: %s\n", name.c_str(), payload.dump().c_str());
//     });
//     if (auto started = runtime->run_main("/abs/app.js"); !started) {
//       if (started.error().kind == zelk::RuntimeError::Kind::Exited) return started.error().code;
//       std::fprintf(stderr, "zelk: %s\n", started.error().text().c_str());
//       return 1;
//     }
//     auto code = runtime->run_event_loop();
//     return code ? *code : 1;
//   }
//
// Threads. A Runtime belongs to the thread that created it (the JavaScript thread): every member function of
// Runtime must be called there, and every JavaScript callback, op and `on_message` listener runs there. Other
// threads reach a runtime only through a RuntimeHandle, which may be copied freely and used from any thread,
// also after the Runtime is gone (its calls then do nothing and `send` reports false).
//
// Errors. Nothing here throws: every operation that can fail returns std::expected with a RuntimeError whose
// text() is the message an application prints (the zelk executable prints "zelk: " followed by it).
//
// Exit codes. The program's exit code is the value of JavaScript's `process.exitCode` when the loop runs
// dry (0 when unset); the code given to `process.exit` (or 1 for an uncaught error, 134 for
// `process.abort`) when JavaScript ends the program; 1 when a RuntimeHandle terminates it without a code
// from JavaScript. Once a runtime has finished, `run_event_loop` returns the stored code at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelk/export.h"
#include "zelk/json.h"
#include "zelk/op.h"

namespace zelk {

// A one-shot reply: filled once with success (a JSON value) or failure (a text); later fills are ignored.
// Slots are created by Runtime::request and by plug-in loading, stored in the runtime's reply table under
// a reply id, and filled on the JavaScript thread by `op_host_reply`. Not thread-safe: read it on the
// JavaScript thread.
class ReplySlot {
 public:
  using Outcome = std::expected<Json, std::string>;

  // Fills the slot; returns false (and changes nothing) when it was already filled.
  bool fill(Outcome outcome) {
    if (outcome_) return false;
    outcome_ = std::move(outcome);
    return true;
  }
  bool succeed(Json value) { return fill(Outcome(std::move(value))); }
  bool fail(std::string text) { return fill(std::unexpected(std::move(text))); }

  bool ready() const { return outcome_.has_value(); }
  // The outcome once ready; nullopt before.
  const std::optional<Outcome>& outcome() const { return outcome_; }

 private:
  std::optional<Outcome> outcome_;
};

// What Runtime::request returns: the slot that JavaScript's answer fills. Await it with
// Runtime::wait_for_reply, or look at it after driving the loop yourself.
using PendingReply = std::shared_ptr<ReplySlot>;

// A listener for messages that JavaScript sends with `host.send(name, payload)`.
using HostListener = std::function<void(const std::string& name, const Json& payload)>;

// The failure of a runtime operation.
struct ZELK_API RuntimeError {
  enum class Kind {
    EngineTerminated,  // the engine was terminated; text "terminated"
    EngineMessage,     // JavaScript failed (an exception that escaped its handlers, a time-out); text = message
    Exited,            // the program finished before the awaited result; text "the program exited with code N"
    Other,             // anything else (a plug-in's failure reply, ...); text = message
  };
  Kind kind = Kind::Other;
  std::string message;    // EngineMessage and Other
  std::int32_t code = 0;  // Exited

  static RuntimeError terminated() { return {Kind::EngineTerminated, {}, 0}; }
  static RuntimeError engine_message(std::string m) { return {Kind::EngineMessage, std::move(m), 0}; }
  static RuntimeError exited(std::int32_t c) { return {Kind::Exited, {}, c}; }
  static RuntimeError other(std::string m) { return {Kind::Other, std::move(m), 0}; }

  // The display text: "terminated", the engine's message, "the program exited with code N", or the text.
  std::string text() const;
  friend bool operator==(const RuntimeError&, const RuntimeError&) = default;
};

template <class T>
using RuntimeResult = std::expected<T, RuntimeError>;

struct RuntimeOptions {
  // JavaScript heap limit in bytes; absent means no limit.
  std::optional<std::size_t> memory_limit;
  // Engine stack limit in bytes; absent means 8 MiB.
  std::optional<std::size_t> max_stack_size;
  // Limit for each single entry into JavaScript (one callback, one message, one evaluation); absent or zero
  // means none. An entry that runs longer fails with "Error: Script execution timed out after Nms".
  std::optional<std::chrono::milliseconds> timeout;
  // The program's arguments: `process.argv` is the executable path followed by these.
  std::vector<std::string> argv;
  // Installed after the built-in extensions (event, modules, api, host), in this order. Their ops appear
  // on `internal.ops`, their module sources become loadable built-ins (replacing a built-in of the same
  // name), their startup scripts run after the built-in ones.
  std::vector<Extension> extensions;
  // The value of `process.execPath`; absent means the running executable's path ("" when unknown).
  std::optional<std::string> exec_path;
};

// A thread-safe handle on a runtime's event loop. Copy it to any thread.
class ZELK_API RuntimeHandle {
 public:
  // Queues a host message (no reply) and wakes the loop. Messages from one thread arrive in the order sent.
  // False when the runtime no longer accepts messages (it finished or was destroyed).
  bool send(std::string name, Json payload) const;

  // The keep-alive count: while it is above zero the event loop does not run dry, so a thread that may still
  // send messages holds one reference and releases it when it stops. Releasing wakes the loop so that it
  // can finish at once; releasing more than was added is ignored.
  void add_keep_alive() const;
  void release_keep_alive() const;

  // Ends the program from any thread: running JavaScript stops at its next interrupt check, a waiting loop
  // wakes, and the program finishes with exit code 1 unless JavaScript had already asked for another code.
  void terminate() const;

  struct State;
  explicit RuntimeHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

// One JavaScript program with its engine, op state and event loop. Move-only; belongs to its thread.
class ZELK_API Runtime {
 public:
  // Creates the loop, the op state and the engine, installs the built-in extensions and the options'
  // extensions, and runs the startup scripts. Fails with the engine's error.
  static RuntimeResult<Runtime> create(RuntimeOptions options);

  Runtime(Runtime&&) noexcept;
  Runtime& operator=(Runtime&&) noexcept;
  ~Runtime();

  // Adds a listener for messages from JavaScript. Listeners run on the JavaScript thread, inside the op
  // that JavaScript called, in registration order; they must not block and must not call back into this
  // Runtime.
  void on_message(HostListener listener);

  // Queues a host message for JavaScript's `host` listeners; false when the runtime no longer accepts
  // messages. The message is handled when the loop runs (run_event_loop, eval, wait_for_reply, ...).
  bool send(std::string name, Json payload);

  // Queues a request: JavaScript's listeners for `name` answer it, and the reply is success with the array
  // of their answers or failure with a text. When the runtime no longer accepts messages the reply is
  // already filled with a failure.
  PendingReply request(std::string name, Json payload);

  // Drives the event loop until `reply` is filled and returns its value: success with the JSON value,
  // failure Other(text) for a failure reply, Exited(code) when the program finishes (or the loop runs dry)
  // first. A loop that runs dry does not emit the exit events and does not finish the runtime.
  RuntimeResult<Json> wait_for_reply(const PendingReply& reply);

  // A thread-safe handle for other threads.
  RuntimeHandle handle() const;

  // Loads a plug-in (a JavaScript module file, absolute path) and drives the loop until it has replied.
  // Success gives the plug-in's name; a failure reply gives Other("<path>: <error>"); a program that
  // finishes first gives Exited(code).
  RuntimeResult<std::string> load_plugin(std::string_view path);

  // Runs a main module (absolute file name) as an ES module when the module system classifies the existing
  // file as one, else as CommonJS. Does not drive the loop; call run_event_loop next. Exited(code) when the
  // program ended while it ran.
  RuntimeResult<void> run_main(std::string_view file_name);

  // Runs inline code (printing its completion value when `print` is true), then drives the loop to the end.
  RuntimeResult<std::int32_t> eval(std::string_view code, bool print);

  // Starts the interactive prompt. Its input arrives as host messages "zelk:repl" (one line, a JSON
  // string) and "zelk:repl-end" (null) sent by the application, which also holds a keep-alive reference
  // while it reads. An application whose standard input and output are a terminal may instead send
  // "zelk:repl-terminal" (null) once and then the bytes typed as "zelk:repl-keys" (a JSON string of whole
  // characters): the prompt then edits lines itself (raw mode on descriptor 0, cursor keys, history kept in
  // ~/.zelk_repl_history, completion) and draws on standard output. Exited(code) when the program ended
  // while it started.
  RuntimeResult<void> start_repl();

  // Drives the event loop until nothing is left to do, emits `beforeExit` and `exit`, and returns the exit
  // code. A finished runtime returns its stored code without running JavaScript.
  RuntimeResult<std::int32_t> run_event_loop();

  // Evaluates a global script (file name "zelk:eval") and returns its completion value as JSON (undefined
  // and non-JSON values give null), after the next-tick and promise drain. Exited(code) when the program
  // ended while it ran.
  RuntimeResult<Json> eval_script(std::string_view source);

  // True once the program has finished; exit_code() is meaningful then.
  bool exited() const;
  std::int32_t exit_code() const;

  struct Impl;

 private:
  explicit Runtime(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelk
