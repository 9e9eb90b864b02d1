/* The C interface: a runtime, a listener in JavaScript answering requests, messages back to C, a feeder
 * thread using a handle, and the exit code. Built against the installed package by the test suite. */
#include <pthread.h>
#include <stdio.h>

#include "zelk/zelk.h"

static void on_message(void* user_data, const char* name, const char* payload_json) {
  int* count = user_data;
  ++*count;
  printf("%s %s\n", name, payload_json);
}

static void* feed(void* arg) {
  zelk_handle* handle = arg;
  for (int i = 0; i < 3; ++i) {
    char payload[16];
    snprintf(payload, sizeof payload, "%d", i);
    zelk_handle_send(handle, "tick", payload, NULL);
  }
  zelk_handle_release_keep_alive(handle);
  return NULL;
}

int main(void) {
  zelk_options* options = zelk_options_new();
  zelk_options_add_arg(options, "from-c");
  zelk_runtime* rt;
  char* error;
  zelk_status status = zelk_runtime_new(options, &rt, &error);
  zelk_options_free(options);
  if (status != ZELK_OK) {
    fprintf(stderr, "zelk: %s\n", error);
    zelk_free(error);
    return 1;
  }
  int messages = 0;
  zelk_runtime_on_message(rt, on_message, &messages);

  status = zelk_eval_script(rt,
                            "Zelk.host.on('add', ({ a, b }) => a + b);"
                            "Zelk.host.on('tick', (n) => Zelk.host.send('greeting', { tick: n, arg: process.argv[1] }));",
                            NULL, &error);
  if (status != ZELK_OK) {
    fprintf(stderr, "zelk: %s: %s\n", zelk_status_name(status), error);
    zelk_free(error);
    return 1;
  }

  char* sum;
  if (zelk_request(rt, "add", "{\"a\":2,\"b\":3}", &sum, &error) == ZELK_OK) {
    printf("sum %s\n", sum);
    zelk_free(sum);
  } else {
    fprintf(stderr, "zelk: %s\n", error);
    zelk_free(error);
  }

  char* bad;
  status = zelk_eval_script(rt, "null.x", &bad, &error);
  printf("%s %s\n", zelk_status_name(status), error);
  zelk_free(error);

  zelk_handle* handle = zelk_runtime_handle(rt);
  zelk_handle_add_keep_alive(handle);
  pthread_t feeder;
  pthread_create(&feeder, NULL, feed, handle);
  int32_t code = -1;
  status = zelk_run_event_loop(rt, &code, &error);
  pthread_join(feeder, NULL);
  zelk_runtime_free(rt);
  /* The handle outlives the runtime: sending now reports that nobody listens. */
  printf("after free: %s\n", zelk_status_name(zelk_handle_send(handle, "tick", "0", NULL)));
  zelk_handle_free(handle);
  printf("messages %d, exit %d\n", messages, (int)code);
  return status == ZELK_OK ? code : 1;
}
