// fs.watch's native side: inotify watches through libuv's fs-event handles on the runtime's loop. Events
// queue on their watcher until JavaScript asks for them with op_fs_watch_next, which waits for the next
// batch when none is queued.
#include <uv.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "api/fs/fs_ops.h"
#include "event/event_loop.h"

namespace zelk::api::fs {

namespace {

struct Watcher {
  std::uint64_t id = 0;
  uv_fs_event_t handle{};
  event::EventLoop* loop = nullptr;
  std::deque<Json> events;  // [eventType, filename] pairs
  std::optional<OpError> error;
  std::optional<OpCompletion> waiter;
  bool refed = true;
  bool counted_unref = false;
  bool closing = false;
};

// The runtime's watchers; those still open when it goes are closed then.
struct Watchers {
  std::map<std::uint64_t, Watcher*> open;
  std::uint64_t next_id = 1;

  Watchers() = default;
  Watchers(Watchers&& other) noexcept : open(std::move(other.open)), next_id(other.next_id) { other.open.clear(); }
  Watchers& operator=(Watchers&&) = delete;
  ~Watchers();
};

// A waiting read on an unreferenced watcher must not keep the loop alive.
void sync_ref(Watcher* w) {
  bool want = w->waiter.has_value() && !w->refed;
  if (want == w->counted_unref) return;
  w->loop->add_unreferenced(want ? 1 : -1);
  w->counted_unref = want;
}

void deliver(Watcher* w) {
  if (!w->waiter) return;
  if (w->error) {
    OpCompletion done = std::move(*w->waiter);
    w->waiter.reset();
    sync_ref(w);
    done(std::unexpected(*w->error));
    return;
  }
  if (w->events.empty() && !w->closing) return;
  OpCompletion done = std::move(*w->waiter);
  w->waiter.reset();
  sync_ref(w);
  if (w->events.empty()) {
    done(OpValue(Json(nullptr)));
    return;
  }
  JsonArray batch(std::make_move_iterator(w->events.begin()), std::make_move_iterator(w->events.end()));
  w->events.clear();
  done(OpValue(Json(std::move(batch))));
}

void close_watcher(Watcher* w) {
  if (w->closing) return;
  w->closing = true;
  deliver(w);
  if (w->counted_unref) {
    w->loop->add_unreferenced(-1);
    w->counted_unref = false;
  }
  uv_fs_event_stop(&w->handle);
  uv_close(reinterpret_cast<uv_handle_t*>(&w->handle), [](uv_handle_t* h) { delete static_cast<Watcher*>(h->data); });
}

Watchers::~Watchers() {
  for (auto& [id, w] : open) {
    w->waiter.reset();
    close_watcher(w);
  }
}

void on_event(uv_fs_event_t* handle, const char* filename, int events, int status) {
  auto* w = static_cast<Watcher*>(handle->data);
  if (w->closing) return;
  if (status < 0) {
    char path[4096];
    std::size_t size = sizeof path;
    std::optional<std::string> p;
    if (uv_fs_event_getpath(handle, path, &size) == 0) p = std::string(path, size);
    w->error = OpError::io(-status, "watch", p);
  } else {
    const char* type = (events & UV_RENAME) ? "rename" : "change";
    w->events.push_back(Json(JsonArray{Json(type), filename ? Json(filename) : Json(nullptr)}));
  }
  deliver(w);
}

Watchers& watchers(OpState& state) {
  if (auto* w = state.try_get<Watchers>()) return *w;
  return state.put(Watchers{});
}

Watcher* find(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return nullptr;
  auto& table = watchers(state).open;
  auto it = table.find(to_unsigned(*id));
  return it == table.end() ? nullptr : it->second;
}

// op_fs_watch_start(path, persistent) -> id; fails as Node's watch does (ENOENT, ...).
OpResult op_fs_watch_start(OpState& state, OpArgs args) {
  auto path = string_arg(args, 0, "path");
  if (!path) return std::unexpected(path.error());
  bool persistent = bool_arg(args, 1);
  event::EventLoop* loop = state.get<event::LoopRef>().loop;
  auto* uv = static_cast<uv_loop_t*>(loop->uv_loop());
  auto w = std::make_unique<Watcher>();
  w->loop = loop;
  w->refed = persistent;
  if (int rc = uv_fs_event_init(uv, &w->handle); rc < 0) return std::unexpected(OpError::io(-rc, "watch", *path));
  w->handle.data = w.get();
  if (int rc = uv_fs_event_start(&w->handle, on_event, path->c_str(), 0); rc < 0) {
    Watcher* raw = w.release();
    uv_close(reinterpret_cast<uv_handle_t*>(&raw->handle), [](uv_handle_t* h) { delete static_cast<Watcher*>(h->data); });
    return std::unexpected(OpError::io(-rc, "watch", *path));
  }
  // The handle itself never holds the loop: a pending op_fs_watch_next does, when the watcher is referenced.
  uv_unref(reinterpret_cast<uv_handle_t*>(&w->handle));
  auto& table = watchers(state);
  w->id = table.next_id++;
  std::uint64_t id = w->id;
  table.open[id] = w.release();
  return OpValue(Json(id));
}

// op_fs_watch_next(id) -> promise of a batch of [eventType, filename] pairs, or null once closed.
AsyncOpResult op_fs_watch_next(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  PendingOp op;
  op.on_loop = [&table = watchers(state), id = to_unsigned(*id)](void*, OpCompletion done) {
    auto it = table.open.find(id);
    if (it == table.open.end()) {
      done(OpValue(Json(nullptr)));
      return;
    }
    Watcher* w = it->second;
    w->waiter = std::move(done);
    sync_ref(w);
    deliver(w);
  };
  return op;
}

OpResult op_fs_watch_close(OpState& state, OpArgs args) {
  Watcher* w = find(state, args);
  if (!w) return OpValue();
  watchers(state).open.erase(w->id);
  close_watcher(w);
  return OpValue();
}

// op_fs_watch_ref(id, ref): whether a waiting read keeps the loop alive.
OpResult op_fs_watch_ref(OpState& state, OpArgs args) {
  Watcher* w = find(state, args);
  if (!w) return OpValue();
  w->refed = bool_arg(args, 1);
  sync_ref(w);
  return OpValue();
}

constexpr OpDecl kWatchOps[] = {
    {"op_fs_watch_start", op_fs_watch_start},
    {"op_fs_watch_close", op_fs_watch_close},
    {"op_fs_watch_ref", op_fs_watch_ref},
};
constexpr AsyncOpDecl kWatchAsyncOps[] = {
    {"op_fs_watch_next", op_fs_watch_next},
};

}  // namespace

void register_watch_ops(Extension& ext) {
  ext.add_ops(kWatchOps);
  ext.add_async_ops(kWatchAsyncOps);
}

}  // namespace zelk::api::fs
