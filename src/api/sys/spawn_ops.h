// The child-process ops of the sys family: op_spawn_sync and op_spawn (asynchronous). A child runs to
// completion; its standard output and standard error are collected whole.
#pragma once

#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "zelk/op.h"

namespace zelk::api::sys {

// What to start, read from the spawn arguments (file, args, options, input).
struct SpawnRequest {
  std::string file;                             // as given; names the program in errors
  std::vector<std::string> argv;                // argv[0] first: the program actually started
  std::optional<std::string> cwd;               // none: the parent's current directory
  std::optional<std::vector<std::string>> env;  // "NAME=value" entries; none: the parent's environment
  std::optional<Bytes> input;                   // none: no input
  double timeout_ms = 0;                        // above 0: the child is killed after this long
  int kill_signal = SIGTERM;                    // the signal a time-out sends
};

// Reads the four spawn arguments. A shell (option `shell` true or any string) runs "/bin/sh -c" with the
// file and the args joined by single spaces; otherwise the file is started directly with the args. The
// options may also hold `timeout` (milliseconds) and `killSignal` (a name such as "SIGKILL", or a number).
std::expected<SpawnRequest, OpError> read_spawn_args(OpArgs args);

// How the child's standard input is set up when there is no input.
enum class NoInput { Inherit, Null };

// Starts the child on `uv_loop` (a uv_loop_t*) and calls `done` on that loop's thread once the child has
// exited and both output pipes have been read to their ends, with the spawn result
// [{pid, signal, status}, stdout bytes, stderr bytes] or the spawn error. When the time-out killed the
// child the head also has `timedOut` true. A failed start also reports
// through `done` (before this returns).
void start_child(void* uv_loop, SpawnRequest request, NoInput no_input, OpCompletion done);

// Shared with the streaming children (pipe_ops.cc): the parent's environment as "NAME=value" entries,
// signal names and numbers, and the error of a failed start.
std::vector<std::string> spawn_environment();
int spawn_signal_number(const Json& value);
std::string spawn_signal_name(int sig);
OpError spawn_start_error(int uv_err, const std::string& file);

OpResult op_spawn_sync(OpState&, OpArgs args);
AsyncOpResult op_spawn(OpState&, OpArgs args);

}  // namespace zelk::api::sys
