// Byte streams for JavaScript's stream classes: standard input when it is a terminal, pipe or socket, and
// the pipes of asynchronous child processes started with op_child_spawn. Every handle has an id in the
// runtime's PipeTable. Reads are pulled one chunk per op_pipe_read, so a stream that is not reading holds
// no pending operation and does not keep the runtime alive; op_pipe_read_stop ends a pull early.
//
// Children: op_child_spawn starts the program with its three standard streams each a new pipe ('pipe'),
// the parent's descriptor ('inherit' or a number) or the null device ('ignore'); op_child_wait settles
// when the child exits; op_child_kill sends a signal.
#include <signal.h>
#include <uv.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "api/api_extension.h"
#include "api/sys/spawn_ops.h"
#include "api/sys/sys_families.h"
#include "event/event_loop.h"
#include "platform/sys_stdio.h"

namespace zelk::api::sys {

namespace {

constexpr std::size_t kReadSize = 64 * 1024;

struct PipeEntry {
  union {
    uv_handle_t handle;
    uv_stream_t stream;
    uv_pipe_t pipe;
    uv_tty_t tty;
  } h;
  std::uint64_t id = 0;
  bool eof = false;
  bool closing = false;
  OpCompletion reading;  // set while a pull waits for its chunk
};

struct ChildEntry {
  uv_process_t proc;
  std::uint64_t id = 0;
  bool exited = false;
  bool closing = false;
  std::int64_t status = 0;
  int term_signal = 0;
  OpCompletion waiting;
  struct PipeTable* table = nullptr;
};

struct PipeTable {
  std::uint64_t last_id = 0;
  std::unordered_map<std::uint64_t, PipeEntry*> pipes;
  std::unordered_map<std::uint64_t, ChildEntry*> children;
};

void free_pipe(uv_handle_t* h) { delete static_cast<PipeEntry*>(h->data); }
void free_child(uv_handle_t* h) { delete static_cast<ChildEntry*>(h->data); }

void close_pipe(PipeEntry* p) {
  if (p->closing) return;
  p->closing = true;
  if (p->reading) {
    OpCompletion done = std::move(p->reading);
    p->reading = nullptr;
    done(OpValue(Json(nullptr)));
  }
  uv_close(&p->h.handle, free_pipe);
}

// The OpState entry: when the runtime goes, every handle still open is closed here, before the loop's final
// turn, so that the close callbacks free their records. Children keep running, as they would under Node.
struct PipeTableHolder {
  std::shared_ptr<PipeTable> table = std::make_shared<PipeTable>();
  PipeTableHolder() = default;
  PipeTableHolder(PipeTableHolder&&) = default;
  PipeTableHolder& operator=(PipeTableHolder&&) = default;
  ~PipeTableHolder() {
    if (!table) return;
    for (auto& [id, p] : table->pipes) {
      p->reading = nullptr;
      close_pipe(p);
    }
    table->pipes.clear();
    for (auto& [id, c] : table->children) {
      c->waiting = nullptr;
      c->table = nullptr;
      if (!c->closing) {
        c->closing = true;
        uv_close(reinterpret_cast<uv_handle_t*>(&c->proc), free_child);
      }
    }
    table->children.clear();
  }
};

PipeTable& table_of(OpState& state) {
  PipeTableHolder* holder = state.try_get<PipeTableHolder>();
  if (!holder) holder = &state.put(PipeTableHolder{});
  return *holder->table;
}

uv_loop_t* loop_of(OpState& state) { return static_cast<uv_loop_t*>(state.get<event::LoopRef>()->uv_loop()); }

PipeEntry* find_pipe(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return nullptr;
  PipeTable& t = table_of(state);
  auto it = t.pipes.find(to_unsigned(*id));
  return it == t.pipes.end() ? nullptr : it->second;
}

std::uint64_t adopt(PipeTable& t, PipeEntry* p) {
  p->id = ++t.last_id;
  p->h.handle.data = p;
  t.pipes[p->id] = p;
  return p->id;
}

OpError closed_error(const char* syscall) { return OpError::io(EBADF, syscall); }

void on_alloc(uv_handle_t*, std::size_t, uv_buf_t* buf) {
  buf->base = new char[kReadSize];
  buf->len = kReadSize;
}

void on_read(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf) {
  auto* p = static_cast<PipeEntry*>(stream->data);
  if (nread == 0) {
    delete[] buf->base;
    return;
  }
  uv_read_stop(stream);
  OpCompletion done = std::move(p->reading);
  p->reading = nullptr;
  if (nread > 0) {
    Bytes bytes(reinterpret_cast<std::uint8_t*>(buf->base), reinterpret_cast<std::uint8_t*>(buf->base) + nread);
    delete[] buf->base;
    if (done) done(OpValue(std::move(bytes)));
    return;
  }
  delete[] buf->base;
  if (nread == UV_EOF) {
    p->eof = true;
    if (done) done(OpValue(Json(nullptr)));
  } else if (done) {
    done(std::unexpected(OpError::io(static_cast<int>(-nread), "read")));
  }
}

// op_pipe_open_std(fd): a handle over standard input or output when it is a terminal, pipe or socket;
// null for a file or anything else (those are read and written directly).
OpResult op_pipe_open_std(OpState& state, OpArgs args) {
  auto fd = number_arg(args, 0, "fd");
  if (!fd) return std::unexpected(fd.error());
  int n = static_cast<int>(*fd);
  if (n < 0 || n > 2) return OpValue(Json(nullptr));
  uv_handle_type type = uv_guess_handle(n);
  auto* p = new PipeEntry{};
  int r;
  if (type == UV_TTY) {
    r = uv_tty_init(loop_of(state), &p->h.tty, n, n == 0 ? 1 : 0);
  } else if (type == UV_NAMED_PIPE || type == UV_TCP) {
    r = uv_pipe_init(loop_of(state), &p->h.pipe, 0);
    if (r == 0) {
      r = uv_pipe_open(&p->h.pipe, n);
      if (r != 0) {
        p->h.handle.data = p;
        uv_close(&p->h.handle, free_pipe);
        return OpValue(Json(nullptr));
      }
    }
  } else {
    delete p;
    return OpValue(Json(nullptr));
  }
  if (r != 0) {
    delete p;
    return OpValue(Json(nullptr));
  }
  JsonObject out;
  out["id"] = Json(adopt(table_of(state), p));
  out["tty"] = Json(type == UV_TTY);
  return OpValue(std::move(out));
}

// op_pipe_open_fd(fd): a handle over an inherited pipe or socket descriptor (the channel to a parent
// process); null when fd is not one.
OpResult op_pipe_open_fd(OpState& state, OpArgs args) {
  auto fd = number_arg(args, 0, "fd");
  if (!fd) return std::unexpected(fd.error());
  int n = static_cast<int>(*fd);
  if (n < 0) return OpValue(Json(nullptr));
  uv_handle_type type = uv_guess_handle(n);
  if (type != UV_NAMED_PIPE && type != UV_TCP) return OpValue(Json(nullptr));
  auto* p = new PipeEntry{};
  p->h.handle.data = p;
  if (uv_pipe_init(loop_of(state), &p->h.pipe, 0) != 0) {
    delete p;
    return OpValue(Json(nullptr));
  }
  if (uv_pipe_open(&p->h.pipe, n) != 0) {
    uv_close(&p->h.handle, free_pipe);
    return OpValue(Json(nullptr));
  }
  return OpValue(Json(adopt(table_of(state), p)));
}

// op_pipe_read(id): the next chunk as bytes, null at the end (or when the pull was stopped: then `false`).
AsyncOpResult op_pipe_read(OpState& state, OpArgs args) {
  PipeEntry* p = find_pipe(state, args);
  if (!p || p->closing) return std::unexpected(closed_error("read"));
  if (p->reading) return std::unexpected(OpError::io_condition("EALREADY", "read"));
  PendingOp op;
  op.on_loop = [p](void*, OpCompletion done) {
    if (p->eof) {
      done(OpValue(Json(nullptr)));
      return;
    }
    p->reading = std::move(done);
    if (int r = uv_read_start(&p->h.stream, on_alloc, on_read); r != 0) {
      OpCompletion d = std::move(p->reading);
      p->reading = nullptr;
      d(std::unexpected(OpError::io(-r, "read")));
    }
  };
  return op;
}

// op_pipe_read_stop(id): a pull still waiting settles with false and reading stops.
OpResult op_pipe_read_stop(OpState& state, OpArgs args) {
  PipeEntry* p = find_pipe(state, args);
  if (!p || !p->reading) return OpValue(false);
  uv_read_stop(&p->h.stream);
  OpCompletion done = std::move(p->reading);
  p->reading = nullptr;
  done(OpValue(false));
  return OpValue(true);
}

struct WriteReq {
  uv_write_t req;
  Bytes data;
  OpCompletion done;
};

void on_pipe_written(uv_write_t* req, int status) {
  auto* w = static_cast<WriteReq*>(req->data);
  if (status < 0) w->done(std::unexpected(OpError::io(-status, "write")));
  else w->done(OpValue());
  delete w;
}

// op_pipe_write(id, bytes): settles once the bytes are handed to the system.
AsyncOpResult op_pipe_write(OpState& state, OpArgs args) {
  PipeEntry* p = find_pipe(state, args);
  if (!p || p->closing) return std::unexpected(OpError::io(EPIPE, "write"));
  auto data = bytes_arg(args, 1, "data");
  if (!data) return std::unexpected(data.error());
  PendingOp op;
  op.on_loop = [p, bytes = std::move(*data)](void*, OpCompletion done) mutable {
    auto* w = new WriteReq{};
    w->req.data = w;
    w->data = std::move(bytes);
    w->done = std::move(done);
    uv_buf_t buf = uv_buf_init(reinterpret_cast<char*>(w->data.data()), static_cast<unsigned int>(w->data.size()));
    if (int r = uv_write(&w->req, &p->h.stream, &buf, 1, on_pipe_written); r != 0) {
      w->done(std::unexpected(OpError::io(-r, "write")));
      delete w;
    }
  };
  return op;
}

// op_pipe_close(id): closes the handle; a waiting pull settles with null.
OpResult op_pipe_close(OpState& state, OpArgs args) {
  PipeEntry* p = find_pipe(state, args);
  if (!p) return OpValue();
  table_of(state).pipes.erase(p->id);
  close_pipe(p);
  return OpValue();
}

// op_tty_set_raw(fd, raw)
OpResult op_tty_set_raw(OpState&, OpArgs args) {
  auto fd = number_arg(args, 0, "fd");
  if (!fd) return std::unexpected(fd.error());
  if (int err = platform::tty_set_raw(static_cast<int>(*fd), bool_arg(args, 1)); err != 0) {
    return std::unexpected(OpError::io(err, "setRawMode"));
  }
  return OpValue();
}

// op_tty_size(fd): [columns, rows], or null when fd is not a terminal.
OpResult op_tty_size(OpState&, OpArgs args) {
  auto fd = number_arg(args, 0, "fd");
  if (!fd) return std::unexpected(fd.error());
  auto size = platform::tty_size(static_cast<int>(*fd));
  if (!size) return OpValue(Json(nullptr));
  return OpValue(Json(JsonArray{Json(size->first), Json(size->second)}));
}

// ---- children ----

void on_child_exit(uv_process_t* proc, std::int64_t status, int term_signal) {
  auto* c = static_cast<ChildEntry*>(proc->data);
  c->exited = true;
  c->status = status;
  c->term_signal = term_signal;
  if (c->waiting) {
    OpCompletion done = std::move(c->waiting);
    c->waiting = nullptr;
    JsonObject out;
    out["status"] = term_signal ? Json(nullptr) : Json(status);
    out["signal"] = term_signal ? Json(spawn_signal_name(term_signal)) : Json(nullptr);
    done(OpValue(std::move(out)));
  }
}

// op_child_spawn(file, args, options, stdio): {id, pid, stdio: [pipe id or null] x3}. `stdio` holds for each
// of the three standard streams "pipe", "ignore", "inherit" or a descriptor number. Options as for
// op_spawn (cwd, env, shell), plus `detached`.
OpResult op_child_spawn(OpState& state, OpArgs args) {
  auto request = read_spawn_args(args);
  if (!request) return std::unexpected(request.error());
  Json options = json_arg(args, 2);
  Json stdio_choices = json_arg(args, 3);
  uv_loop_t* loop = loop_of(state);
  PipeTable& t = table_of(state);

  // At least the three standard streams; further entries become descriptors 3, 4, ... of the child.
  std::size_t count = 3;
  if (stdio_choices.is_array() && stdio_choices.as_array().size() > count) count = stdio_choices.as_array().size();
  std::vector<uv_stdio_container_t> stdio(count);
  std::vector<PipeEntry*> pipes(count, nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    Json choice = stdio_choices.is_array() && stdio_choices.as_array().size() > i
                      ? stdio_choices.as_array()[i]
                      : Json(i < 3 ? "pipe" : "ignore");
    // "ipc" is a pipe like the others (a socket pair, readable and writable on both ends).
    if (choice.is_string() && (choice.as_string() == "pipe" || choice.as_string() == "ipc")) {
      pipes[i] = new PipeEntry{};
      uv_pipe_init(loop, &pipes[i]->h.pipe, 0);
      pipes[i]->h.handle.data = pipes[i];
      stdio[i].flags = static_cast<uv_stdio_flags>(UV_CREATE_PIPE | UV_READABLE_PIPE | UV_WRITABLE_PIPE);
      stdio[i].data.stream = &pipes[i]->h.stream;
    } else if (choice.is_number()) {
      stdio[i].flags = UV_INHERIT_FD;
      stdio[i].data.fd = static_cast<int>(choice.as_double());
    } else if (choice.is_string() && choice.as_string() == "inherit") {
      stdio[i].flags = UV_INHERIT_FD;
      stdio[i].data.fd = static_cast<int>(i);
    } else {
      stdio[i].flags = UV_IGNORE;
    }
  }

  std::vector<char*> argv;
  for (std::string& a : request->argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_entries = request->env ? *request->env : spawn_environment();
  std::vector<char*> env;
  for (std::string& e : env_entries) env.push_back(e.data());
  env.push_back(nullptr);

  auto* c = new ChildEntry{};
  c->proc.data = c;
  uv_process_options_t opts{};
  opts.exit_cb = on_child_exit;
  opts.file = argv[0];
  opts.args = argv.data();
  opts.env = env.data();
  opts.cwd = request->cwd ? request->cwd->c_str() : nullptr;
  opts.stdio_count = static_cast<int>(count);
  opts.stdio = stdio.data();
  if (options.is_object()) {
    auto it = options.as_object().find("detached");
    if (it != options.as_object().end() && it->second.is_bool() && it->second.as_bool()) {
      opts.flags |= UV_PROCESS_DETACHED;
    }
  }
  int r = uv_spawn(loop, &c->proc, &opts);
  if (r < 0) {
    for (PipeEntry* p : pipes) {
      if (p) uv_close(&p->h.handle, free_pipe);
    }
    // A process handle that failed to start is still closed through the loop.
    c->closing = true;
    uv_close(reinterpret_cast<uv_handle_t*>(&c->proc), free_child);
    OpError e = spawn_start_error(r, request->file);
    e.message = "spawn " + request->file + " " + e.props["code"].as_string();
    e.props["syscall"] = Json("spawn " + request->file);
    return std::unexpected(std::move(e));
  }
  c->id = ++t.last_id;
  c->table = &t;
  t.children[c->id] = c;
  JsonArray ids;
  for (PipeEntry* p : pipes) ids.push_back(p ? Json(adopt(t, p)) : Json(nullptr));
  JsonObject out;
  out["id"] = Json(c->id);
  out["pid"] = Json(c->proc.pid);
  out["stdio"] = Json(std::move(ids));
  return OpValue(std::move(out));
}

ChildEntry* find_child(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return nullptr;
  PipeTable& t = table_of(state);
  auto it = t.children.find(to_unsigned(*id));
  return it == t.children.end() ? nullptr : it->second;
}

// op_child_wait(id): {status, signal} once the child has exited; its handle is closed then.
AsyncOpResult op_child_wait(OpState& state, OpArgs args) {
  ChildEntry* c = find_child(state, args);
  if (!c) return std::unexpected(OpError::io_condition("ESRCH", "wait"));
  PendingOp op;
  op.on_loop = [c](void*, OpCompletion done) {
    if (c->exited) {
      JsonObject out;
      out["status"] = c->term_signal ? Json(nullptr) : Json(c->status);
      out["signal"] = c->term_signal ? Json(spawn_signal_name(c->term_signal)) : Json(nullptr);
      done(OpValue(std::move(out)));
    } else {
      c->waiting = std::move(done);
    }
  };
  return op;
}

// op_child_release(id): forgets an exited child (closes its handle).
OpResult op_child_release(OpState& state, OpArgs args) {
  ChildEntry* c = find_child(state, args);
  if (!c) return OpValue();
  if (c->table) c->table->children.erase(c->id);
  c->waiting = nullptr;
  if (!c->closing) {
    c->closing = true;
    uv_close(reinterpret_cast<uv_handle_t*>(&c->proc), free_child);
  }
  return OpValue();
}

// op_child_kill(id, signal): 0 when sent, else the negative error (ESRCH once the child is gone).
OpResult op_child_kill(OpState& state, OpArgs args) {
  ChildEntry* c = find_child(state, args);
  if (!c || c->exited) return OpValue(-ESRCH);
  Json given = json_arg(args, 1);
  int sig = SIGTERM;
  if (given.is_number()) {
    double d = given.as_double();
    sig = d >= 0 && d < NSIG ? static_cast<int>(d) : -1;
  } else if (given.is_string()) {
    sig = spawn_signal_number(given);
    if (sig == 0) sig = -1;
  }
  if (sig < 0) return OpValue(-EINVAL);
  int r = uv_process_kill(&c->proc, sig);
  return OpValue(r);
}

constexpr OpDecl kSyncOps[] = {
    {"op_pipe_open_std", op_pipe_open_std}, {"op_pipe_read_stop", op_pipe_read_stop},
    {"op_pipe_close", op_pipe_close},       {"op_tty_set_raw", op_tty_set_raw},
    {"op_tty_size", op_tty_size},           {"op_child_spawn", op_child_spawn},
    {"op_child_release", op_child_release}, {"op_child_kill", op_child_kill},
    {"op_pipe_open_fd", op_pipe_open_fd},
};
constexpr AsyncOpDecl kAsyncOps[] = {
    {"op_pipe_read", op_pipe_read},
    {"op_pipe_write", op_pipe_write},
    {"op_child_wait", op_child_wait},
};

}  // namespace

void register_pipe_ops(Extension& ext) {
  ext.add_ops(kSyncOps);
  ext.add_async_ops(kAsyncOps);
}

}  // namespace zelk::api::sys
