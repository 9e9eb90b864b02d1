// The C interface (include/zelk/zelk.h) over the C++ embedding interface: opaque handles wrapping Runtime,
// RuntimeHandle and PendingReply, JSON text in and out, strings handed out with malloc.
#include "zelk/zelk.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "zelk/runtime.h"

// Each opaque C handle is a struct that holds its C++ object by value, so deleting the handle
// destroys that object.
struct zelk_options {
  zelk::RuntimeOptions options;
};

struct zelk_runtime {
  zelk::Runtime runtime;
};

struct zelk_handle {
  zelk::RuntimeHandle handle;
};

struct zelk_reply {
  zelk::PendingReply reply;
};

namespace {

// Copies s into a malloc buffer with a terminating NUL, for the caller to release with zelk_free.
// Returns NULL when malloc fails. Embedded NUL bytes are copied, but they end the text for C
// readers.
char* copy_out(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (p == nullptr) return nullptr;
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

// Output parameters are optional: a NULL out pointer drops the value. When allocation fails, the
// out pointer receives NULL.
void set(char** out, const std::string& s) {
  if (out != nullptr) *out = copy_out(s);
}

// Entry points clear their output pointers first, so an early return leaves NULL there rather than
// a stale value.
void clear(char** out) {
  if (out != nullptr) *out = nullptr;
}

// Stores the message when the caller asked for one and passes the status through, so a check can
// end with return fail(...).
zelk_status fail(char** error, zelk_status status, const std::string& message) {
  set(error, message);
  return status;
}

// Maps the runtime's error kinds onto C statuses. Other, and any value not listed, becomes
// ZELK_FAILED.
zelk_status status_of(const zelk::RuntimeError& e) {
  switch (e.kind) {
    case zelk::RuntimeError::Kind::EngineTerminated:
      return ZELK_TERMINATED;
    case zelk::RuntimeError::Kind::EngineMessage:
      return ZELK_ERROR;
    case zelk::RuntimeError::Kind::Exited:
      return ZELK_EXITED;
    case zelk::RuntimeError::Kind::Other:
      break;
  }
  return ZELK_FAILED;
}

zelk_status fail(char** error, const zelk::RuntimeError& e) { return fail(error, status_of(e), e.text()); }

// Reads a payload: NULL is JSON null.
std::optional<zelk::Json> payload(const char* json) {
  // NULL stands for JSON null, so a message can be sent without a payload. Callers treat an empty
  // result from parsing as text that is not JSON.
  if (json == nullptr) return zelk::Json();
  return zelk::Json::parse(json);
}

zelk_status bad_json(char** error) { return fail(error, ZELK_INVALID_ARGUMENT, "the payload is not JSON text"); }
zelk_status null_arg(char** error, const char* what) {
  return fail(error, ZELK_INVALID_ARGUMENT, std::string(what) + " must not be NULL");
}

}  // namespace

extern "C" {

const char* zelk_version(void) { return "0.1.0"; }

const char* zelk_status_name(zelk_status status) {
  switch (status) {
    case ZELK_OK:
      return "ZELK_OK";
    case ZELK_ERROR:
      return "ZELK_ERROR";
    case ZELK_EXITED:
      return "ZELK_EXITED";
    case ZELK_TERMINATED:
      return "ZELK_TERMINATED";
    case ZELK_FAILED:
      return "ZELK_FAILED";
    case ZELK_INVALID_ARGUMENT:
      return "ZELK_INVALID_ARGUMENT";
    case ZELK_CLOSED:
      return "ZELK_CLOSED";
  }
  // A value outside the enumeration gets this name rather than NULL.
  return "ZELK_UNKNOWN";
}

// Releases strings handed out by this interface; they come from malloc, so free is the matching
// release.
void zelk_free(void* p) { std::free(p); }

// Returns NULL instead of throwing when memory runs out, because C callers cannot catch
// exceptions.
zelk_options* zelk_options_new(void) { return new (std::nothrow) zelk_options; }
void zelk_options_free(zelk_options* options) { delete options; }

void zelk_options_set_memory_limit(zelk_options* o, size_t bytes) {
  // Zero clears the limit to nullopt rather than setting a zero-byte limit. A NULL options pointer
  // is ignored here and in the setters below.
  if (o) o->options.memory_limit = bytes ? std::optional<std::size_t>(bytes) : std::nullopt;
}
void zelk_options_set_stack_size(zelk_options* o, size_t bytes) {
  if (o) o->options.max_stack_size = bytes ? std::optional<std::size_t>(bytes) : std::nullopt;
}
void zelk_options_set_timeout_ms(zelk_options* o, uint64_t milliseconds) {
  // Unlike the size setters, 0 is stored as a zero duration, not as no timeout.
  if (o) o->options.timeout = std::chrono::milliseconds(milliseconds);
}
void zelk_options_add_arg(zelk_options* o, const char* arg) {
  // A NULL argument is skipped. Each call appends, so arguments keep the order of the calls.
  if (o && arg) o->options.argv.emplace_back(arg);
}
void zelk_options_set_exec_path(zelk_options* o, const char* path) {
  // Passing NULL clears a path set earlier.
  if (o) o->options.exec_path = path ? std::optional<std::string>(path) : std::nullopt;
}

zelk_status zelk_runtime_new(const zelk_options* options, zelk_runtime** out, char** error) {
  clear(error);
  // out is checked before it is written. error was cleared first so that any failure below can
  // fill it.
  if (out == nullptr) return null_arg(error, "out");
  *out = nullptr;
  // The options are copied field by field, so the caller may free or reuse its options object once
  // this returns. NULL options give a default-constructed RuntimeOptions.
  zelk::RuntimeOptions copy;
  if (options) {
    copy.memory_limit = options->options.memory_limit;
    copy.max_stack_size = options->options.max_stack_size;
    copy.timeout = options->options.timeout;
    copy.argv = options->options.argv;
    copy.exec_path = options->options.exec_path;
  }
  auto created = zelk::Runtime::create(std::move(copy));
  if (!created) return fail(error, created.error());
  *out = new zelk_runtime{std::move(*created)};
  return ZELK_OK;
}

void zelk_runtime_free(zelk_runtime* runtime) { delete runtime; }

void zelk_runtime_on_message(zelk_runtime* runtime, zelk_message_fn fn, void* user_data) {
  // A missing runtime or callback makes this a no-op.
  if (!runtime || !fn) return;
  // The payload is dumped to JSON text for each message. Both strings passed to fn live only for
  // the call, so fn must copy anything it keeps.
  runtime->runtime.on_message([fn, user_data](const std::string& name, const zelk::Json& p) {
    std::string text = p.dump();
    fn(user_data, name.c_str(), text.c_str());
  });
}

zelk_status zelk_send(zelk_runtime* runtime, const char* name, const char* payload_json, char** error) {
  clear(error);
  if (!runtime) return null_arg(error, "runtime");
  if (!name) return null_arg(error, "name");
  auto p = payload(payload_json);
  if (!p) return bad_json(error);
  // A false return from send means the runtime no longer takes messages, which becomes
  // ZELK_CLOSED.
  if (!runtime->runtime.send(name, std::move(*p))) {
    return fail(error, ZELK_CLOSED, "the runtime no longer accepts messages");
  }
  return ZELK_OK;
}

zelk_status zelk_request_start(zelk_runtime* runtime, const char* name, const char* payload_json, zelk_reply** out,
                               char** error) {
  clear(error);
  // out is reset before the other checks, so a failing call never leaves it pointing at a stale
  // reply.
  if (out) *out = nullptr;
  if (!runtime) return null_arg(error, "runtime");
  if (!name) return null_arg(error, "name");
  if (!out) return null_arg(error, "out");
  auto p = payload(payload_json);
  if (!p) return bad_json(error);
  *out = new zelk_reply{runtime->runtime.request(name, std::move(*p))};
  return ZELK_OK;
}

zelk_status zelk_reply_wait(zelk_runtime* runtime, zelk_reply* reply, char** reply_json, char** error) {
  clear(error);
  clear(reply_json);
  if (!runtime) return null_arg(error, "runtime");
  if (!reply) return null_arg(error, "reply");
  // Blocks in the runtime until the reply arrives or fails. The reply stays owned by the caller
  // either way.
  auto value = runtime->runtime.wait_for_reply(reply->reply);
  if (!value) return fail(error, value.error());
  set(reply_json, value->dump());
  return ZELK_OK;
}

void zelk_reply_free(zelk_reply* reply) { delete reply; }

zelk_status zelk_request(zelk_runtime* runtime, const char* name, const char* payload_json, char** reply_json,
                         char** error) {
  // Chains start and wait. The reply is freed here whether the wait succeeds or fails; a failed
  // start leaves reply NULL and nothing to free.
  clear(reply_json);
  zelk_reply* reply = nullptr;
  zelk_status s = zelk_request_start(runtime, name, payload_json, &reply, error);
  if (s != ZELK_OK) return s;
  s = zelk_reply_wait(runtime, reply, reply_json, error);
  zelk_reply_free(reply);
  return s;
}

zelk_status zelk_load_plugin(zelk_runtime* runtime, const char* path, char** name, char** error) {
  clear(error);
  clear(name);
  if (!runtime) return null_arg(error, "runtime");
  if (!path) return null_arg(error, "path");
  auto r = runtime->runtime.load_plugin(path);
  if (!r) return fail(error, r.error());
  set(name, *r);
  return ZELK_OK;
}

zelk_status zelk_run_main(zelk_runtime* runtime, const char* file_name, char** error) {
  clear(error);
  if (!runtime) return null_arg(error, "runtime");
  if (!file_name) return null_arg(error, "file_name");
  auto r = runtime->runtime.run_main(file_name);
  if (!r) return fail(error, r.error());
  return ZELK_OK;
}

zelk_status zelk_eval(zelk_runtime* runtime, const char* code, int print, int32_t* exit_code, char** error) {
  clear(error);
  if (!runtime) return null_arg(error, "runtime");
  if (!code) return null_arg(error, "code");
  auto r = runtime->runtime.eval(code, print != 0);
  if (!r) return fail(error, r.error());
  // exit_code is optional; when given, it receives the value eval returned.
  if (exit_code) *exit_code = *r;
  return ZELK_OK;
}

zelk_status zelk_start_repl(zelk_runtime* runtime, char** error) {
  clear(error);
  if (!runtime) return null_arg(error, "runtime");
  auto r = runtime->runtime.start_repl();
  if (!r) return fail(error, r.error());
  return ZELK_OK;
}

zelk_status zelk_eval_script(zelk_runtime* runtime, const char* source, char** result_json, char** error) {
  clear(error);
  clear(result_json);
  if (!runtime) return null_arg(error, "runtime");
  if (!source) return null_arg(error, "source");
  auto r = runtime->runtime.eval_script(source);
  if (!r) return fail(error, r.error());
  set(result_json, r->dump());
  return ZELK_OK;
}

zelk_status zelk_run_event_loop(zelk_runtime* runtime, int32_t* exit_code, char** error) {
  clear(error);
  if (!runtime) return null_arg(error, "runtime");
  auto r = runtime->runtime.run_event_loop();
  if (!r) return fail(error, r.error());
  // The exit code is written only on success; a failure leaves the caller's variable untouched.
  if (exit_code) *exit_code = *r;
  return ZELK_OK;
}

// A NULL runtime reads as not exited, with exit code 0.
int zelk_exited(const zelk_runtime* runtime) { return runtime && runtime->runtime.exited() ? 1 : 0; }
int32_t zelk_exit_code(const zelk_runtime* runtime) { return runtime ? runtime->runtime.exit_code() : 0; }

// The handle is a separate allocation holding a RuntimeHandle, freed on its own with
// zelk_handle_free. Returns NULL for a NULL runtime or when memory runs out.
zelk_handle* zelk_runtime_handle(zelk_runtime* runtime) {
  if (!runtime) return nullptr;
  return new (std::nothrow) zelk_handle{runtime->runtime.handle()};
}

void zelk_handle_free(zelk_handle* handle) { delete handle; }

zelk_status zelk_handle_send(const zelk_handle* handle, const char* name, const char* payload_json, char** error) {
  clear(error);
  if (!handle) return null_arg(error, "handle");
  if (!name) return null_arg(error, "name");
  auto p = payload(payload_json);
  if (!p) return bad_json(error);
  // The checks and results match zelk_send, but the message goes through the handle.
  if (!handle->handle.send(name, std::move(*p))) {
    return fail(error, ZELK_CLOSED, "the runtime no longer accepts messages");
  }
  return ZELK_OK;
}

// The keep-alive calls and terminate pass straight to the handle; a NULL handle is ignored.
void zelk_handle_add_keep_alive(const zelk_handle* handle) {
  if (handle) handle->handle.add_keep_alive();
}
void zelk_handle_release_keep_alive(const zelk_handle* handle) {
  if (handle) handle->handle.release_keep_alive();
}
void zelk_handle_terminate(const zelk_handle* handle) {
  if (handle) handle->handle.terminate();
}

}  // extern "C"
