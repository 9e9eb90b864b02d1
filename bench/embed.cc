// What embedding costs: request/reply round trips from C++ through a JavaScript listener and back, messages
// fed from another thread through a handle, and creating plus destroying a runtime (time per cycle and the
// process's resident memory over the cycles). Built as build/release/zelk_embed_bench; bench/embed.sh runs it.
//   zelk_embed_bench [round trips] [create/destroy cycles]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "zelk/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the second field of /proc/self/statm (resident pages) and converts it to KB, so with
// 4096-byte pages 1000 resident pages read as 4000 KB; when the file can't be read both values
// stay 0.
long rss_kb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Exits the process with code 1 on failure, so callers always receive a working runtime.
zelk::Runtime create() {
  auto created = zelk::Runtime::create({});
  if (!created) {
    std::fprintf(stderr, "zelk: %s\n", created.error().text().c_str());
    std::exit(1);
  }
  return std::move(*created);
}

}  // namespace

int main(int argc, char** argv) {
  int trips = argc > 1 ? std::atoi(argv[1]) : 20000;
  int cycles = argc > 2 ? std::atoi(argv[2]) : 1000;

  {
    zelk::Runtime rt = create();
    // The 'echo' listener returns its payload as the reply; the 'count' listener only increments a
    // counter and answers nothing.
    if (!rt.eval_script("Zelk.host.on('echo', (p) => p); let got = 0; Zelk.host.on('count', () => { got++; });")) {
      return 1;
    }
    zelk::Json payload = zelk::JsonObject{{"id", 1}, {"name", "item"}, {"tags", zelk::JsonArray{"a", "b"}}};
    for (int i = 0; i < 1000; ++i) (void)rt.wait_for_reply(rt.request("echo", payload));  // warm-up
    auto t = Clock::now();
    for (int i = 0; i < trips; ++i) {
      // Each trip queues one request and drives the loop until JavaScript's reply fills the slot.
      auto r = rt.wait_for_reply(rt.request("echo", payload));
      if (!r) return 1;
    }
    double ms = ms_since(t);
    // Per-trip microseconds are ms * 1000 / trips: 20000 trips in 100 ms give 5 us, or 200000 per
    // second.
    std::printf("request/reply round trip (small object): %.2f us  (%d trips, %.0f per second)\n",
                ms * 1000 / trips, trips, trips / (ms / 1000));

    zelk::RuntimeHandle h = rt.handle();
    // The keep-alive is taken before the feeder starts so that the loop cannot run dry before the
    // first message arrives; the feeder releases it after its last send.
    h.add_keep_alive();
    t = Clock::now();
    std::thread feeder([h, trips] {
      for (int i = 0; i < trips; ++i) h.send("count", zelk::Json(i));
      h.release_keep_alive();
    });
    auto code = rt.run_event_loop();
    feeder.join();
    ms = ms_since(t);
    std::printf("message from another thread to a listener: %.2f us  (%d messages, %.0f per second)\n",
                ms * 1000 / trips, trips, trips / (ms / 1000));
    if (!code) return 1;
  }

  // Each runtime is destroyed at the end of its statement.
  for (int i = 0; i < 20; ++i) create();  // warm-up: first-use allocations of the process
  std::vector<double> times;
  times.reserve(cycles);
  std::printf("create+destroy: RSS %ld KB after warm-up\n", rss_kb());
  for (int i = 1; i <= cycles; ++i) {
    auto t = Clock::now();
    {
      // The runtime is destroyed at the closing brace, so the timing covers both creation and
      // destruction.
      zelk::Runtime rt = create();
    }
    times.push_back(ms_since(t));
    // Prints on cycle 1 and every quarter; the interval falls back to 1 when cycles < 4 so the
    // modulo never divides by zero. With 1000 cycles: 1, 250, 500, 750, 1000.
    if (i == 1 || i % (cycles / 4 > 0 ? cycles / 4 : 1) == 0) std::printf("  cycle %4d: RSS %ld KB\n", i, rss_kb());
  }
  std::sort(times.begin(), times.end());
  double sum = 0;
  for (double x : times) sum += x;
  std::printf("create+destroy: mean %.2f ms, median %.2f ms, p95 %.2f ms  (%d cycles)\n", sum / cycles,
              times[times.size() / 2], times[times.size() * 95 / 100], cycles);
  return 0;
}
