// Signals for JavaScript: a libuv signal handle per signal that has listeners (unreferenced, so a listener
// does not keep the process alive), whose deliveries reach JavaScript as "zelk:signal" host messages; with
// no listener left the handle goes and the signal's default action is back. op_process_kill sends one.
#include <uv.h>

#include <csignal>
#include <map>
#include <memory>
#include <string_view>

#include "api/sys/sys_families.h"
#include "event/event_loop.h"

namespace zelk::api::sys {

namespace {

struct SignalName {
  std::string_view name;
  int number;
};

constexpr SignalName kSignals[] = {
    {"SIGHUP", SIGHUP},     {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT},   {"SIGILL", SIGILL},
    {"SIGTRAP", SIGTRAP},   {"SIGABRT", SIGABRT},     {"SIGIOT", SIGIOT},     {"SIGBUS", SIGBUS},
    {"SIGFPE", SIGFPE},     {"SIGKILL", SIGKILL},     {"SIGUSR1", SIGUSR1},   {"SIGSEGV", SIGSEGV},
    {"SIGUSR2", SIGUSR2},   {"SIGPIPE", SIGPIPE},     {"SIGALRM", SIGALRM},   {"SIGTERM", SIGTERM},
    {"SIGCHLD", SIGCHLD},   {"SIGSTKFLT", SIGSTKFLT}, {"SIGCONT", SIGCONT},   {"SIGSTOP", SIGSTOP},
    {"SIGTSTP", SIGTSTP},   {"SIGTTIN", SIGTTIN},     {"SIGTTOU", SIGTTOU},   {"SIGURG", SIGURG},
    {"SIGXCPU", SIGXCPU},   {"SIGXFSZ", SIGXFSZ},     {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
    {"SIGWINCH", SIGWINCH}, {"SIGIO", SIGIO},         {"SIGPOLL", SIGPOLL},   {"SIGPWR", SIGPWR},
    {"SIGSYS", SIGSYS},
};

int signal_number(std::string_view name) {
  for (const SignalName& s : kSignals) {
    if (s.name == name) return s.number;
  }
  return 0;
}

struct Watch {
  uv_signal_t handle;
  std::shared_ptr<event::Channel> channel;
  std::string name;
};

// The OpState entry: the signals being watched. Its destructor closes the handles (the loop outlives it
// and frees them in their close callbacks).
struct Signals {
  std::map<int, Watch*> watching;
  Signals() = default;
  Signals(Signals&& other) noexcept : watching(std::move(other.watching)) { other.watching.clear(); }
  Signals& operator=(Signals&&) = delete;
  ~Signals() {
    for (auto& [number, w] : watching) close_watch(w);
  }
  static void close_watch(Watch* w) {
    uv_signal_stop(&w->handle);
    uv_close(reinterpret_cast<uv_handle_t*>(&w->handle), [](uv_handle_t* h) { delete static_cast<Watch*>(h->data); });
  }
};

OpError unknown_signal(std::string_view name) {
  return OpError::make("TypeError", "Unknown signal: " + std::string(name)).with_code("ERR_UNKNOWN_SIGNAL");
}

// op_signal_watch(name, on) -> undefined: starts (on) or stops (off) delivering the signal to JavaScript.
OpResult op_signal_watch(OpState& state, OpArgs args) {
  auto name = string_arg(args, 0, "signal");
  if (!name) return std::unexpected(name.error());
  int number = signal_number(*name);
  if (number == 0) return std::unexpected(unknown_signal(*name));
  const OpValue& on = arg_at(args, 1);
  bool start = on.is_json() && on.json().is_bool() && on.json().as_bool();
  Signals* signals = state.try_get<Signals>();
  if (signals == nullptr) signals = &state.put(Signals{});
  auto it = signals->watching.find(number);
  if (!start) {
    if (it != signals->watching.end()) {
      Signals::close_watch(it->second);
      signals->watching.erase(it);
    }
    return OpValue();
  }
  if (it != signals->watching.end()) return OpValue();
  // SIGKILL and SIGSTOP cannot be caught; Node refuses them the same way.
  if (number == SIGKILL || number == SIGSTOP) return std::unexpected(OpError::io(EINVAL, "uv_signal_start"));
  event::EventLoop& loop = *state.get<event::LoopRef>();
  auto* w = new Watch{};
  w->channel = loop.channel();
  w->name = *name;
  w->handle.data = w;
  uv_signal_init(static_cast<uv_loop_t*>(loop.uv_loop()), &w->handle);
  int rc = uv_signal_start(
      &w->handle,
      [](uv_signal_t* h, int signum) {
        auto* watch = static_cast<Watch*>(h->data);
        watch->channel->send(event::HostEvent{"zelk:signal", Json(JsonArray{Json(watch->name), Json(signum)}), nullptr});
      },
      number);
  if (rc != 0) {
    Signals::close_watch(w);
    return std::unexpected(OpError::io(-rc, "uv_signal_start"));
  }
  uv_unref(reinterpret_cast<uv_handle_t*>(&w->handle));
  signals->watching[number] = w;
  return OpValue();
}

// op_process_kill(pid, signal name or number) -> undefined
OpResult op_process_kill(OpState&, OpArgs args) {
  auto pid = number_arg(args, 0, "pid");
  if (!pid) return std::unexpected(pid.error());
  int number = 0;
  const OpValue& sig = arg_at(args, 1);
  if (sig.is_json() && sig.json().is_number()) {
    number = static_cast<int>(sig.json().as_double());
  } else if (sig.is_json() && sig.json().is_string()) {
    number = signal_number(sig.json().as_string());
    if (number == 0) return std::unexpected(unknown_signal(sig.json().as_string()));
  }
  if (int rc = uv_kill(static_cast<int>(*pid), number); rc != 0) {
    OpError e = OpError::io(-rc, "kill");
    e.message = "kill " + e.props["code"].as_string();
    return std::unexpected(std::move(e));
  }
  return OpValue();
}

}  // namespace

void register_signal_ops(Extension& ext) {
  ext.add_op("op_signal_watch", op_signal_watch);
  ext.add_op("op_process_kill", op_process_kill);
}

}  // namespace zelk::api::sys
