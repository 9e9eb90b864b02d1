// Child processes on libuv. Both ops share one loop-driven runner: op_spawn starts it on the runtime's
// loop, op_spawn_sync on a private loop that it runs until the child is done. The input is written on the
// same loop while the output is read, so large input and large output cannot block each other.
//
// This file holds the POSIX process details itself (shell path, signal names) rather than src/platform/,
// since libuv already hides the system calls and the rest is two lines.
#include "api/sys/spawn_ops.h"

#include <signal.h>
#include <string.h>
#include <uv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "api/sys/sys_families.h"
#include "platform/sys_env.h"

namespace zelk::api::sys {

namespace {

// The shell every truthy `shell` option runs, whatever string the option holds.
constexpr const char* kShell = "/bin/sh";

constexpr OpDecl kSyncOps[] = {
    {"op_spawn_sync", op_spawn_sync},
};
constexpr AsyncOpDecl kAsyncOps[] = {
    {"op_spawn", op_spawn},
};

// Only a bool true or any string counts. A number such as 1 or an object does not.
bool truthy_shell(const Json& options) {
  if (!options.is_object()) return false;
  auto it = options.as_object().find("shell");
  if (it == options.as_object().end()) return false;
  return (it->second.is_bool() && it->second.as_bool()) || it->second.is_string();
}

// The pointer points into `options` and is valid only while that Json lives.
const Json* option(const Json& options, const char* name) {
  if (!options.is_object()) return nullptr;
  auto it = options.as_object().find(name);
  return it == options.as_object().end() ? nullptr : &it->second;
}

// Names whose value cannot be read are skipped, so the list may be shorter than env_names().
std::vector<std::string> current_environment() {
  std::vector<std::string> env;
  for (const std::string& name : platform::env_names()) {
    if (auto value = platform::env_get(name)) env.push_back(name + "=" + *value);
  }
  return env;
}

// The spawn error: the operating-system error for the failed start, with the message "spawnSync <file>
// <code>" and an empty `spawnargs`.
OpError spawn_error(int uv_err, const std::string& file) {
  // libuv errors are negative, so they are negated for OpError::io. For example, -ENOENT on "ls"
  // gives the message "spawnSync ls ENOENT", with syscall "spawnSync ls" and path "ls".
  OpError e = OpError::io(-uv_err, "spawnSync " + file, file);
  e.message = "spawnSync " + file + " " + e.props["code"].as_string();
  return std::move(e).with_prop("spawnargs", Json(JsonArray{}));
}

// A signal given by name ("SIGKILL") or number; 0 when it names none.
int signal_number(const Json& value) {
  if (value.is_number()) {
    double d = value.as_double();
    // Only whole numbers from 1 to NSIG-1 are accepted. For example, 9 gives 9, while 9.5, 0 and
    // NSIG give 0.
    return d >= 1 && d < NSIG && d == static_cast<int>(d) ? static_cast<int>(d) : 0;
  }
  if (!value.is_string() || !value.as_string().starts_with("SIG")) return 0;
  // The lookup compares without the "SIG" prefix against glibc's abbreviations. For example,
  // "SIGKILL" becomes "KILL" and matches signal 9. A name without the prefix, such as "KILL",
  // gives 0.
  for (int sig = 1; sig < NSIG; ++sig) {
    const char* abbrev = sigabbrev_np(sig);
    if (abbrev && value.as_string().substr(3) == abbrev) return sig;
  }
  return 0;
}

std::string signal_name(int sig) {
  const char* abbrev = sigabbrev_np(sig);
  // A signal with no abbreviation is reported by its number as text.
  return abbrev ? std::string("SIG") + abbrev : std::to_string(sig);
}

struct Child;
using LiveSet = std::unordered_set<Child*>;

// One record per child, shared by all of its handles through their data fields. It is freed only
// when the last of its handles' close callbacks has run.
struct Child {
  // This is null for start_child and op_spawn_sync children, so close_all leaves them out of any
  // tracking.
  std::shared_ptr<LiveSet> live;  // asynchronous children only: the runtime's set of running children
  uv_process_t proc;
  uv_pipe_t out;
  uv_pipe_t err;
  uv_pipe_t in;
  uv_write_t write_req;
  uv_timer_t timer;
  // These flags record which optional handles were initialised, so close_all closes only those.
  bool has_in = false;
  bool has_timer = false;
  bool timed_out = false;
  SpawnRequest request;
  Bytes out_data;
  Bytes err_data;
  bool exited = false;
  bool out_done = false;
  bool err_done = false;
  // Set once the result or error has gone to `done`, so later callbacks report nothing.
  bool reported = false;
  std::int64_t exit_status = 0;
  int term_signal = 0;
  int pid = 0;
  // Counts initialised handles still to be closed, and on_close deletes the record at zero.
  int open_handles = 0;
  OpCompletion done;
};

// The record must outlive every close callback, hence the count instead of deleting in close_all.
void on_close(uv_handle_t* h) {
  auto* c = static_cast<Child*>(h->data);
  if (--c->open_handles == 0) delete c;
}

void close_handle(Child* c, uv_handle_t* h) {
  // The stdin pipe may already be closing after a write or an empty input. Closing it again would
  // make libuv misbehave and throw off open_handles.
  if (!uv_is_closing(h)) uv_close(h, on_close);
}

void close_all(Child* c) {
  // The record leaves the live set first, so SpawnChildren's destructor never closes it a second
  // time.
  if (c->live) c->live->erase(c);
  close_handle(c, reinterpret_cast<uv_handle_t*>(&c->proc));
  close_handle(c, reinterpret_cast<uv_handle_t*>(&c->out));
  close_handle(c, reinterpret_cast<uv_handle_t*>(&c->err));
  if (c->has_in) close_handle(c, reinterpret_cast<uv_handle_t*>(&c->in));
  if (c->has_timer) close_handle(c, reinterpret_cast<uv_handle_t*>(&c->timer));
}

void maybe_finish(Child* c) {
  // A result is ready only after the exit and the ends of both output pipes, which can arrive in
  // any order. Each of on_read and on_exit calls this.
  if (c->reported || !c->exited || !c->out_done || !c->err_done) return;
  c->reported = true;
  JsonObject head;
  head["pid"] = Json(c->pid);
  if (c->timed_out) head["timedOut"] = Json(true);
  if (c->term_signal != 0) {
    head["signal"] = Json(signal_name(c->term_signal));
    head["status"] = Json(nullptr);
  } else {
    head["signal"] = Json(nullptr);
    // The 64-bit exit status is narrowed to a signed 32-bit value before being reported.
    head["status"] = Json(static_cast<long long>(static_cast<std::int32_t>(c->exit_status)));
  }
  OpValue::List result{OpValue(std::move(head)), OpValue(std::move(c->out_data)), OpValue(std::move(c->err_data))};
  // The completion is taken out of the record before close_all, so the record holds nothing the
  // caller needs once its handles start closing.
  OpCompletion done = std::move(c->done);
  close_all(c);
  done(OpValue(std::move(result)));
}

void on_alloc(uv_handle_t*, std::size_t suggested, uv_buf_t* buf) {
  // A fresh buffer per read, freed in on_read whatever nread is.
  buf->base = new char[suggested];
  buf->len = suggested;
}

void on_read(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf) {
  auto* c = static_cast<Child*>(stream->data);
  bool is_out = stream == reinterpret_cast<uv_stream_t*>(&c->out);
  if (nread > 0) {
    Bytes& dst = is_out ? c->out_data : c->err_data;
    dst.insert(dst.end(), buf->base, buf->base + nread);
  }
  delete[] buf->base;
  // A negative nread is the end of the stream or a read error. Either ends that stream, and
  // whatever was read so far is kept.
  if (nread < 0) {
    uv_read_stop(stream);
    (is_out ? c->out_done : c->err_done) = true;
    maybe_finish(c);
  }
}

void on_exit(uv_process_t* proc, std::int64_t exit_status, int term_signal) {
  auto* c = static_cast<Child*>(proc->data);
  c->exited = true;
  c->exit_status = exit_status;
  c->term_signal = term_signal;
  maybe_finish(c);
}

void on_timeout(uv_timer_t* timer) {
  auto* c = static_cast<Child*>(timer->data);
  // A timer firing after the exit but before the pipes drain must not mark the child as timed out.
  if (c->exited) return;
  c->timed_out = true;
  // The kill only signals the child. The result still waits for on_exit and both pipe ends.
  uv_process_kill(&c->proc, c->request.kill_signal);
}

// Write errors (a child that exits without reading) are ignored; the pipe is closed either way.
void on_written(uv_write_t* req, int) {
  auto* c = static_cast<Child*>(req->data);
  // Closing the pipe gives the child end-of-input after the whole input has been written.
  close_handle(c, reinterpret_cast<uv_handle_t*>(&c->in));
}

}  // namespace

std::expected<SpawnRequest, OpError> read_spawn_args(OpArgs args) {
  auto file = string_arg(args, 0, "file");
  if (!file) return std::unexpected(file.error());
  SpawnRequest request;
  request.file = *file;
  std::vector<std::string> rest;
  Json list = json_arg(args, 1);
  if (list.is_array()) {
    // Non-string args are passed as their JSON text. For example, 3 becomes "3" and true becomes
    // "true".
    for (const Json& a : list.as_array()) rest.push_back(a.is_string() ? a.as_string() : a.dump());
  }
  Json options = json_arg(args, 2);
  if (truthy_shell(options)) {
    std::string command = *file;
    // The parts are joined without quoting, so the shell splits and expands them. For example,
    // "echo" with ["a b"] gives "echo a b".
    for (const std::string& a : rest) command += " " + a;
    request.argv = {kShell, "-c", std::move(command)};
  } else {
    request.argv.push_back(*file);
    for (std::string& a : rest) request.argv.push_back(std::move(a));
  }
  if (const Json* cwd = option(options, "cwd"); cwd && cwd->is_string()) request.cwd = cwd->as_string();
  // Zero, negative or non-numeric timeouts leave timeout_ms at 0, meaning no timer.
  if (const Json* t = option(options, "timeout"); t && t->is_number() && t->as_double() > 0) {
    request.timeout_ms = t->as_double();
  }
  if (const Json* k = option(options, "killSignal")) {
    // An unknown killSignal leaves the default SIGTERM.
    if (int sig = signal_number(*k)) request.kill_signal = sig;
  }
  if (const Json* env = option(options, "env"); env && env->is_object()) {
    std::vector<std::string> entries;
    for (const auto& [name, value] : env->as_object()) {
      if (value.is_string()) entries.push_back(name + "=" + value.as_string());
    }
    // A given env replaces the parent's environment entirely. Non-string values are dropped.
    request.env = std::move(entries);
  }
  const OpValue& input = arg_at(args, 3);
  // Input may be bytes or a string. Anything else leaves `input` empty, so the child gets no stdin
  // pipe.
  if (input.is_bytes()) {
    request.input = input.bytes();
  } else if (input.is_json() && input.json().is_string()) {
    const std::string& s = input.json().as_string();
    request.input = Bytes(s.begin(), s.end());
  }
  return request;
}

namespace {

// The OpState entry that holds the asynchronous children still running. When the runtime goes (an exit
// while a child runs), their handles are closed here, before the loop's final turn, so that the close
// callbacks free their records; the children themselves keep running, as they would under Node.
struct SpawnChildren {
  // Each op_spawn closure holds a share of this set, so the set outlives this entry until queued
  // starts have run.
  std::shared_ptr<LiveSet> set = std::make_shared<LiveSet>();

  SpawnChildren() = default;
  SpawnChildren(SpawnChildren&&) = default;
  SpawnChildren& operator=(SpawnChildren&&) = default;
  ~SpawnChildren() {
    // A moved-from entry has a null set and closes nothing.
    if (!set) return;
    // The set is copied because close_all erases from it during the loop.
    LiveSet running = *set;
    for (Child* c : running) {
      // These lines keep any callback still pending on the closing handles from reporting, and
      // drop the completion.
      c->reported = true;
      c->done = nullptr;
      close_all(c);
    }
  }
};

void start(uv_loop_t* loop, SpawnRequest request, NoInput no_input, OpCompletion done, std::shared_ptr<LiveSet> live) {
  auto* c = new Child;
  if (live) {
    live->insert(c);
    c->live = std::move(live);
  }
  c->request = std::move(request);
  c->done = std::move(done);
  c->has_in = c->request.input.has_value();
  // Every handle and the write request point back to the record, so each callback can find it.
  c->proc.data = c->out.data = c->err.data = c->in.data = c->write_req.data = c->timer.data = c;
  uv_pipe_init(loop, &c->out, 0);
  uv_pipe_init(loop, &c->err, 0);
  if (c->has_in) uv_pipe_init(loop, &c->in, 0);
  // The count covers the process handle and the pipes. The process handle is closed even if
  // uv_spawn fails. The timer adds one more later.
  c->open_handles = c->has_in ? 4 : 3;

  uv_stdio_container_t stdio[3];
  if (c->has_in) {
    stdio[0].flags = static_cast<uv_stdio_flags>(UV_CREATE_PIPE | UV_READABLE_PIPE);
    stdio[0].data.stream = reinterpret_cast<uv_stream_t*>(&c->in);
  } else if (no_input == NoInput::Inherit) {
    stdio[0].flags = UV_INHERIT_FD;
    stdio[0].data.fd = 0;
  } else {
    // UV_IGNORE gives the child the null device as standard input.
    stdio[0].flags = UV_IGNORE;  // the null device
  }
  stdio[1].flags = static_cast<uv_stdio_flags>(UV_CREATE_PIPE | UV_WRITABLE_PIPE);
  stdio[1].data.stream = reinterpret_cast<uv_stream_t*>(&c->out);
  stdio[2].flags = static_cast<uv_stdio_flags>(UV_CREATE_PIPE | UV_WRITABLE_PIPE);
  stdio[2].data.stream = reinterpret_cast<uv_stream_t*>(&c->err);

  std::vector<char*> argv;
  // argv points into the request's strings, which live in the record.
  for (std::string& a : c->request.argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  // env_entries is local, so the pointers in `env` are used only by the uv_spawn call below.
  std::vector<std::string> env_entries = c->request.env ? *c->request.env : current_environment();
  std::vector<char*> env;
  for (std::string& e : env_entries) env.push_back(e.data());
  env.push_back(nullptr);

  uv_process_options_t opts{};
  opts.exit_cb = on_exit;
  opts.file = argv[0];
  opts.args = argv.data();
  opts.env = env.data();
  opts.cwd = c->request.cwd ? c->request.cwd->c_str() : nullptr;
  opts.stdio_count = 3;
  opts.stdio = stdio;

  // The child starts with default signal dispositions (libuv resets them, SIGPIPE included, which the
  // parent ignores).
  int r = uv_spawn(loop, &c->proc, &opts);
  // A failed start reports through `done` before this function returns, and the pid stays 0.
  if (r < 0) {
    c->reported = true;
    OpCompletion report = std::move(c->done);
    OpError e = spawn_error(r, c->request.file);
    close_all(c);
    report(std::unexpected(std::move(e)));
    return;
  }
  c->pid = c->proc.pid;
  if (c->request.timeout_ms > 0) {
    uv_timer_init(loop, &c->timer);
    c->has_timer = true;
    ++c->open_handles;
    // The timeout is rounded up to whole milliseconds and capped so the conversion to uint64 stays
    // in range. For example, 1.2 becomes 2.
    uv_timer_start(&c->timer, on_timeout, static_cast<std::uint64_t>(std::min(std::ceil(c->request.timeout_ms), 9.0e15)),
                   0);
  }
  uv_read_start(reinterpret_cast<uv_stream_t*>(&c->out), on_alloc, on_read);
  uv_read_start(reinterpret_cast<uv_stream_t*>(&c->err), on_alloc, on_read);
  if (c->has_in) {
    uv_buf_t buf =
        uv_buf_init(reinterpret_cast<char*>(c->request.input->data()), static_cast<unsigned int>(c->request.input->size()));
    // An empty input, or a write that fails to queue, closes the pipe at once so the child sees
    // end-of-input.
    if (c->request.input->empty() ||
        uv_write(&c->write_req, reinterpret_cast<uv_stream_t*>(&c->in), &buf, 1, on_written) < 0) {
      close_handle(c, reinterpret_cast<uv_handle_t*>(&c->in));
    }
  }
}

}  // namespace

std::vector<std::string> spawn_environment() { return current_environment(); }
int spawn_signal_number(const Json& value) { return signal_number(value); }
std::string spawn_signal_name(int sig) { return signal_name(sig); }
OpError spawn_start_error(int uv_err, const std::string& file) { return spawn_error(uv_err, file); }

// These children have no live set, so they are not closed when the runtime's state goes.
void start_child(void* uv_loop, SpawnRequest request, NoInput no_input, OpCompletion done) {
  start(static_cast<uv_loop_t*>(uv_loop), std::move(request), no_input, std::move(done), nullptr);
}

OpResult op_spawn_sync(OpState&, OpArgs args) {
  auto request = read_spawn_args(args);
  if (!request) return std::unexpected(request.error());
  uv_loop_t loop;
  if (int r = uv_loop_init(&loop); r < 0) return std::unexpected(spawn_error(r, request->file));
  // Filled by the completion, either from a failed start inside start_child or from maybe_finish
  // while the loop runs.
  std::optional<OpResult> outcome;
  // The child reads the parent's standard input only when asked to (stdio 'inherit'); otherwise, as with
  // Node's default pipe, it gets an empty one.
  Json options = json_arg(args, 2);
  const Json* inherit = option(options, "inheritStdin");
  // Only a bool true inherits the parent's standard input. Anything else gives the null device.
  NoInput no_input = inherit && inherit->is_bool() && inherit->as_bool() ? NoInput::Inherit : NoInput::Null;
  start_child(&loop, std::move(*request), no_input, [&outcome](OpResult r) { outcome = std::move(r); });
  // The loop runs until every handle of the child has closed and its record is freed, so
  // uv_loop_close finds no live handles.
  uv_run(&loop, UV_RUN_DEFAULT);
  uv_loop_close(&loop);
  return std::move(*outcome);
}

AsyncOpResult op_spawn(OpState& state, OpArgs args) {
  auto request = read_spawn_args(args);
  if (!request) return std::unexpected(request.error());
  SpawnChildren* children = state.try_get<SpawnChildren>();
  if (!children) children = &state.put(SpawnChildren{});
  PendingOp op;
  // The request moves into the closure. The child starts only when the runtime runs on_loop on its
  // own loop, always without inherited stdin.
  op.on_loop = [request = std::move(*request), live = children->set](void* loop, OpCompletion done) mutable {
    start(static_cast<uv_loop_t*>(loop), std::move(request), NoInput::Null, std::move(done), std::move(live));
  };
  return op;
}

void register_spawn_ops(Extension& ext) {
  ext.add_ops(kSyncOps);
  ext.add_async_ops(kAsyncOps);
}

}  // namespace zelk::api::sys
