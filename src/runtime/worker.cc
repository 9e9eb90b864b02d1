#include "runtime/worker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "event/channel.h"
#include "event/event_loop.h"
#include "zelk/runtime.h"

namespace zelk::worker {

namespace {

std::atomic<std::uint64_t> next_thread_id{1};

// What the parent and the worker's thread share.
struct Shared {
  std::mutex mu;
  std::condition_variable finished;  // signalled when done becomes true
  std::optional<RuntimeHandle> handle;  // the worker's runtime while it runs
  std::vector<Json> queued;             // messages posted before it started
  bool terminate_requested = false;
  bool done = false;
  bool parent_ref = false;  // whether this worker holds a keep-alive reference on the parent's loop
  std::shared_ptr<event::Channel> parent;
  std::uint64_t id = 0;

  void send_parent(Json payload) {
    parent->send(event::HostEvent{"zelk:worker", std::move(payload), nullptr});
  }
};

struct Entry {
  std::shared_ptr<Shared> shared;
  std::thread thread;
};

// The parent's table of workers. Dropped with the parent's op state: workers still running are
// terminated and joined then.
struct Workers {
  std::shared_ptr<std::map<std::uint64_t, Entry>> table = std::make_shared<std::map<std::uint64_t, Entry>>();
  struct Joiner {
    std::shared_ptr<std::map<std::uint64_t, Entry>> table;
    ~Joiner() {
      if (!table) return;
      for (auto& [id, e] : *table) {
        {
          std::lock_guard lock(e.shared->mu);
          e.shared->terminate_requested = true;
          if (e.shared->handle) e.shared->handle->terminate();
        }
      }
      // A worker stops at its next interrupt check; one blocked where no check comes (Atomics.wait, a
      // blocking read) is left behind after a grace period, to end with the process.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      for (auto& [id, e] : *table) {
        if (!e.thread.joinable()) continue;
        std::unique_lock lock(e.shared->mu);
        bool done = e.shared->finished.wait_until(lock, deadline, [&] { return e.shared->done; });
        lock.unlock();
        if (done) {
          e.thread.join();
        } else {
          e.thread.detach();
        }
      }
    }
  };
  std::shared_ptr<Joiner> joiner = std::make_shared<Joiner>(Joiner{table});
};

// In a worker's runtime: who it is.
struct Self {
  std::shared_ptr<Shared> shared;
  std::uint64_t thread_id = 0;
  Json data;  // the envelope of workerData
  Json env;   // the worker's own environment (an object), or null to share the process's
  Json limits;  // resourceLimits as the parent gave them
  std::string name;
  bool held = false;
};

Json obj(std::initializer_list<std::pair<const std::string, Json>> items) { return Json(JsonObject(items)); }

void run_worker(std::shared_ptr<Shared> sh, Json spec, std::uint64_t thread_id) {
  RuntimeOptions options;
  const Json* file = spec.find("file");
  const Json* code = spec.find("code");
  bool is_eval = code && code->is_string();
  options.argv.push_back(is_eval ? "[worker eval]" : (file && file->is_string() ? file->as_string() : ""));
  if (const Json* argv = spec.find("argv"); argv && argv->is_array()) {
    for (const auto& a : argv->as_array()) options.argv.push_back(a.is_string() ? a.as_string() : a.dump());
  }
  if (const Json* mb = spec.find("maxHeapMb"); mb && mb->is_number() && mb->as_double() > 0) {
    options.memory_limit = static_cast<std::size_t>(mb->as_double() * 1024 * 1024);
  }
  if (const Json* mb = spec.find("stackMb"); mb && mb->is_number() && mb->as_double() > 0) {
    options.max_stack_size = static_cast<std::size_t>(mb->as_double() * 1024 * 1024);
  }
  Self self{sh, thread_id, Json(), Json(), Json(), ""};
  if (const Json* l = spec.find("limits")) self.limits = *l;
  if (const Json* t = spec.find("data")) self.data = *t;
  if (const Json* e = spec.find("env"); e && e->is_object()) self.env = *e;
  if (const Json* n = spec.find("name"); n && n->is_string()) self.name = n->as_string();
  Extension ext("worker_self");
  ext.add_state_initialiser([self](OpState& state) { state.put(self); });
  // A worker has its own copy of the environment unless it shares the process's (SHARE_ENV).
  ext.add_startup_script("zelk:worker", R"JS(
const self = internal.ops.op_worker_self();
if (self !== null && self.env !== null && typeof self.env === 'object') {
  const store = Object.assign(Object.create(null), self.env);
  const env = new Proxy(store, {
    set(target, key, value) {
      if (typeof key === 'string') target[key] = String(value);
      return true;
    },
    defineProperty(target, key, descriptor) {
      if (typeof key === 'string' && 'value' in descriptor) target[key] = String(descriptor.value);
      return true;
    },
  });
  Object.defineProperty(globalThis.process, 'env', { value: env, writable: true, enumerable: true, configurable: true });
}
)JS");
  options.extensions.push_back(std::move(ext));

  std::int32_t exit_code = 1;
  {
    auto created = Runtime::create(std::move(options));
    if (!created) {
      sh->send_parent(obj({{"id", Json(sh->id)}, {"kind", Json("error")}, {"message", Json(created.error().text())}}));
    } else {
      Runtime& rt = *created;
      bool stop = false;
      {
        std::lock_guard lock(sh->mu);
        sh->handle = rt.handle();
        for (auto& m : sh->queued) rt.send("zelk:worker-port", std::move(m));
        sh->queued.clear();
        stop = sh->terminate_requested;
      }
      if (!stop) sh->send_parent(obj({{"id", Json(sh->id)}, {"kind", Json("online")}}));
      if (stop) {
        rt.handle().terminate();
      }
      RuntimeResult<std::int32_t> outcome = 1;
      if (is_eval) {
        outcome = rt.eval(code->as_string(), false);
      } else if (auto started = rt.run_main(file->as_string()); !started) {
        outcome = std::unexpected(started.error());
      } else {
        outcome = rt.run_event_loop();
      }
      if (outcome) {
        exit_code = *outcome;
      } else if (outcome.error().kind == RuntimeError::Kind::Exited) {
        exit_code = outcome.error().code;
      } else {
        sh->send_parent(obj({{"id", Json(sh->id)}, {"kind", Json("error")}, {"message", Json(outcome.error().text())}}));
      }
      std::lock_guard lock(sh->mu);
      sh->handle.reset();
    }
  }
  sh->send_parent(obj({{"id", Json(sh->id)}, {"kind", Json("exit")}, {"code", Json(exit_code)}}));
  std::lock_guard lock(sh->mu);
  sh->done = true;
  if (sh->parent_ref) {
    sh->parent_ref = false;
    sh->parent->release_keep_alive();
  }
  sh->finished.notify_all();
}

Workers& workers(OpState& state) {
  if (auto* w = state.try_get<Workers>()) return *w;
  return state.put(Workers{});
}

std::shared_ptr<Shared> find(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return nullptr;
  auto& table = *workers(state).table;
  auto it = table.find(to_unsigned(*id));
  return it == table.end() ? nullptr : it->second.shared;
}

// op_worker_start(spec) -> id (= threadId). spec: {file | code, data (envelope), argv, name, maxHeapMb, stackMb}.
OpResult op_worker_start(OpState& state, OpArgs args) {
  Json spec = json_arg(args, 0);
  if (!spec.is_object()) return std::unexpected(OpError::invalid_arg_type("spec", "object"));
  auto& w = workers(state);
  auto sh = std::make_shared<Shared>();
  sh->parent = state.get<event::LoopRef>()->channel();
  std::uint64_t thread_id = next_thread_id.fetch_add(1);
  sh->id = thread_id;
  sh->parent_ref = true;
  sh->parent->add_keep_alive();
  Entry e;
  e.shared = sh;
  e.thread = std::thread(run_worker, sh, std::move(spec), thread_id);
  (*w.table)[thread_id] = std::move(e);
  return OpValue(Json(thread_id));
}

// op_worker_post(id, envelope): queues a message envelope for the worker; false when it has ended.
OpResult op_worker_post(OpState& state, OpArgs args) {
  auto sh = find(state, args);
  if (!sh) return OpValue(false);
  Json msg = json_arg(args, 1);
  std::lock_guard lock(sh->mu);
  if (sh->done) return OpValue(false);
  if (sh->handle) return OpValue(sh->handle->send("zelk:worker-port", std::move(msg)));
  sh->queued.push_back(std::move(msg));
  return OpValue(true);
}

OpResult op_worker_terminate(OpState& state, OpArgs args) {
  auto sh = find(state, args);
  if (!sh) return OpValue();
  std::lock_guard lock(sh->mu);
  sh->terminate_requested = true;
  if (sh->handle) sh->handle->terminate();
  return OpValue();
}

// op_worker_ref(id, ref): whether the worker keeps the parent's loop alive.
OpResult op_worker_ref(OpState& state, OpArgs args) {
  auto sh = find(state, args);
  if (!sh) return OpValue();
  bool ref = bool_arg(args, 1);
  std::lock_guard lock(sh->mu);
  if (sh->done || sh->parent_ref == ref) return OpValue();
  sh->parent_ref = ref;
  if (ref) {
    sh->parent->add_keep_alive();
  } else {
    sh->parent->release_keep_alive();
  }
  return OpValue();
}

// op_worker_reap(id): joins an ended worker's thread and forgets it.
OpResult op_worker_reap(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  auto& table = *workers(state).table;
  auto it = table.find(to_unsigned(*id));
  if (it == table.end()) return OpValue();
  if (it->second.thread.joinable()) it->second.thread.join();
  table.erase(it);
  return OpValue();
}

// op_worker_self() -> null on the main thread, else {threadId, data (envelope), name}.
OpResult op_worker_self(OpState& state, OpArgs) {
  auto* self = state.try_get<Self>();
  if (!self) return OpValue(Json());
  return OpValue(obj({{"threadId", Json(self->thread_id)}, {"data", self->data}, {"name", Json(self->name)}, {"env", self->env}, {"limits", self->limits}}));
}

// op_worker_to_parent(kind, payload): from a worker, a "zelk:worker" message {id, kind, payload}.
OpResult op_worker_to_parent(OpState& state, OpArgs args) {
  auto* self = state.try_get<Self>();
  if (!self) return OpValue(false);
  auto kind = string_arg(args, 0, "kind");
  if (!kind) return std::unexpected(kind.error());
  self->shared->send_parent(obj({{"id", Json(self->shared->id)}, {"kind", Json(*kind)}, {"payload", json_arg(args, 1)}}));
  return OpValue(true);
}

// op_worker_hold(hold): in a worker, whether parentPort keeps the worker's loop alive.
OpResult op_worker_hold(OpState& state, OpArgs args) {
  auto* self = state.try_get<Self>();
  if (!self) return OpValue();
  bool hold = bool_arg(args, 0);
  if (hold == self->held) return OpValue();
  self->held = hold;
  auto& channel = state.get<event::LoopRef>()->channel();
  if (hold) {
    channel->add_keep_alive();
  } else {
    channel->release_keep_alive();
  }
  return OpValue();
}

constexpr OpDecl kWorkerOps[] = {
    {"op_worker_start", op_worker_start},         {"op_worker_post", op_worker_post},
    {"op_worker_terminate", op_worker_terminate}, {"op_worker_ref", op_worker_ref},
    {"op_worker_reap", op_worker_reap},           {"op_worker_self", op_worker_self},
    {"op_worker_to_parent", op_worker_to_parent}, {"op_worker_hold", op_worker_hold},
};

}  // namespace

Extension make_extension() {
  Extension ext("worker");
  ext.add_ops(kWorkerOps);
  return ext;
}

}  // namespace zelk::worker
