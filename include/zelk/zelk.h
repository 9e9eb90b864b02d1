/* The C interface of zelk: the embedding interface of zelk/runtime.h for C and for every language with a C
 * foreign-function interface (Python's ctypes, Rust, Go, ...).
 *
 * Handles are opaque. Strings are UTF-8 and NUL-terminated; message payloads, replies and results are JSON
 * text. Every string that zelk hands out (a result, a reply, an error message) belongs to the caller, who
 * frees it with zelk_free. Functions that can fail return a zelk_status; when `error` is not NULL and the
 * call fails, *error receives the message (free it with zelk_free), else it is set to NULL.
 *
 *   zelk_runtime* rt;
 *   char* err;
 *   if (zelk_runtime_new(NULL, &rt, &err) != ZELK_OK) { fprintf(stderr, "zelk: %s\n", err); return 1; }
 *   char* value;
 *   if (zelk_eval_script(rt, "6 * 7", &value, &err) == ZELK_OK) { puts(value); zelk_free(value); }
 *   zelk_runtime_free(rt);
 *
 * Threads. A zelk_runtime belongs to the thread that created it: every function taking a zelk_runtime must be
 * called there, and the message callback runs there. Other threads use a zelk_handle (zelk_runtime_handle),
 * which any thread may use, also after the runtime is freed (sending then reports ZELK_CLOSED).
 *
 * Exit codes. As in zelk/runtime.h: process.exitCode when the loop runs dry, the code given to process.exit
 * (1 for an uncaught error), 1 when a handle terminates the program. A call that cannot complete because the
 * program finished returns ZELK_EXITED; zelk_exit_code gives the code then. */
#ifndef ZELK_ZELK_H
#define ZELK_ZELK_H

#include <stddef.h>
#include <stdint.h>

#include "zelk/export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum zelk_status {
  ZELK_OK = 0,
  ZELK_ERROR = 1,            /* JavaScript failed: an exception nothing handled, a time-out; message = its text */
  ZELK_EXITED = 2,           /* the program finished first (zelk_exit_code has its code) */
  ZELK_TERMINATED = 3,       /* the engine was terminated before it could start */
  ZELK_FAILED = 4,           /* anything else: a failure reply, a plug-in that failed to load, ... */
  ZELK_INVALID_ARGUMENT = 5, /* a NULL where a value is needed, or text that is not JSON */
  ZELK_CLOSED = 6            /* the runtime no longer accepts messages */
} zelk_status;

typedef struct zelk_options zelk_options;
typedef struct zelk_runtime zelk_runtime;
typedef struct zelk_handle zelk_handle;
typedef struct zelk_reply zelk_reply;

/* Called on the runtime's thread for every Zelk.host.send(name, payload) from JavaScript. `payload_json` is
 * valid only during the call. It must not block and must not call functions taking this runtime. */
typedef void (*zelk_message_fn)(void* user_data, const char* name, const char* payload_json);

/* The library's version, "MAJOR.MINOR.PATCH". */
ZELK_API const char* zelk_version(void);
/* A fixed name for a status ("ZELK_OK", ...). */
ZELK_API const char* zelk_status_name(zelk_status status);
/* Frees a string that zelk handed out; NULL is ignored. */
ZELK_API void zelk_free(void* p);

/* ---- options ---- */
ZELK_API zelk_options* zelk_options_new(void);
ZELK_API void zelk_options_free(zelk_options* options);
/* JavaScript heap limit in bytes; 0 (the default) means none. */
ZELK_API void zelk_options_set_memory_limit(zelk_options* options, size_t bytes);
/* Engine stack limit in bytes; 0 means the default (8 MiB). */
ZELK_API void zelk_options_set_stack_size(zelk_options* options, size_t bytes);
/* Limit for each single entry into JavaScript (one callback, one message, one evaluation); 0 means none. */
ZELK_API void zelk_options_set_timeout_ms(zelk_options* options, uint64_t milliseconds);
/* Appends a program argument: process.argv is the executable path followed by these. */
ZELK_API void zelk_options_add_arg(zelk_options* options, const char* arg);
/* The value of process.execPath; NULL means the running executable's path. */
ZELK_API void zelk_options_set_exec_path(zelk_options* options, const char* path);

/* ---- the runtime (its own thread) ---- */
/* Creates a runtime (options may be NULL: no limits, no arguments). On success *out is set. */
ZELK_API zelk_status zelk_runtime_new(const zelk_options* options, zelk_runtime** out, char** error);
/* Destroys the runtime: pending work is dropped and handles stop delivering. NULL is ignored. */
ZELK_API void zelk_runtime_free(zelk_runtime* runtime);
/* Adds a listener for messages from JavaScript (in registration order). */
ZELK_API void zelk_runtime_on_message(zelk_runtime* runtime, zelk_message_fn fn, void* user_data);

/* Queues a message for JavaScript's Zelk.host listeners; handled when the loop runs. */
ZELK_API zelk_status zelk_send(zelk_runtime* runtime, const char* name, const char* payload_json, char** error);
/* Queues a request; *out receives the pending reply (free it with zelk_reply_free). */
ZELK_API zelk_status zelk_request_start(zelk_runtime* runtime, const char* name, const char* payload_json,
                                        zelk_reply** out, char** error);
/* Drives the loop until the reply is there; *reply_json receives the array of the listeners' answers. */
ZELK_API zelk_status zelk_reply_wait(zelk_runtime* runtime, zelk_reply* reply, char** reply_json, char** error);
ZELK_API void zelk_reply_free(zelk_reply* reply);
/* zelk_request_start then zelk_reply_wait. */
ZELK_API zelk_status zelk_request(zelk_runtime* runtime, const char* name, const char* payload_json,
                                  char** reply_json, char** error);

/* Loads a plug-in (a JavaScript module file, absolute path); *name (may be NULL) receives its name. */
ZELK_API zelk_status zelk_load_plugin(zelk_runtime* runtime, const char* path, char** name, char** error);
/* Runs a main module (absolute path); call zelk_run_event_loop next. */
ZELK_API zelk_status zelk_run_main(zelk_runtime* runtime, const char* file_name, char** error);
/* Runs inline code (printing its value when print is non-zero) and the loop to the end; *exit_code (may be
 * NULL) receives the exit code. */
ZELK_API zelk_status zelk_eval(zelk_runtime* runtime, const char* code, int print, int32_t* exit_code,
                               char** error);
/* Starts the interactive prompt; feed it "zelk:repl" messages (a JSON string per line), end with
 * "zelk:repl-end". */
ZELK_API zelk_status zelk_start_repl(zelk_runtime* runtime, char** error);
/* Evaluates a global script; *result_json (may be NULL) receives its completion value as JSON (null when it
 * has none). */
ZELK_API zelk_status zelk_eval_script(zelk_runtime* runtime, const char* source, char** result_json,
                                      char** error);
/* Drives the event loop until nothing is left, emits 'beforeExit' and 'exit'; *exit_code (may be NULL)
 * receives the exit code. */
ZELK_API zelk_status zelk_run_event_loop(zelk_runtime* runtime, int32_t* exit_code, char** error);
/* Non-zero once the program has finished; zelk_exit_code is meaningful then. */
ZELK_API int zelk_exited(const zelk_runtime* runtime);
ZELK_API int32_t zelk_exit_code(const zelk_runtime* runtime);

/* ---- the thread-safe handle (any thread) ---- */
/* A new handle on the runtime (free it with zelk_handle_free; it may outlive the runtime). */
ZELK_API zelk_handle* zelk_runtime_handle(zelk_runtime* runtime);
ZELK_API void zelk_handle_free(zelk_handle* handle);
/* Queues a message; ZELK_CLOSED once the runtime finished or is gone. */
ZELK_API zelk_status zelk_handle_send(const zelk_handle* handle, const char* name, const char* payload_json,
                                      char** error);
/* While the keep-alive count is above zero the loop does not run dry. */
ZELK_API void zelk_handle_add_keep_alive(const zelk_handle* handle);
ZELK_API void zelk_handle_release_keep_alive(const zelk_handle* handle);
/* Ends the program: running JavaScript stops at its next interrupt check; exit code 1 unless set. */
ZELK_API void zelk_handle_terminate(const zelk_handle* handle);

#ifdef __cplusplus
}
#endif

#endif
