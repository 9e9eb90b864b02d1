// The cost of one op call: a scalar argument, a small object argument, and a 64 KB byte argument.
// Built as build/release/zelk_op_bench; prints nanoseconds per call.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/engine.h"

using namespace zelk;

namespace {

// Returns only the argument count, so the measured cost is the crossing itself rather than work
// done in the op.
OpResult op_noop(OpState&, OpArgs args) { return OpValue(static_cast<int>(args.size())); }

}  // namespace

int main() {
  OpState state;
  // The callback for pending ops returns 0; this benchmark registers no async ops.
  auto engine = engine::Engine::create({}, state, [](PendingOp) { return std::uint64_t{0}; });
  if (!engine) return 1;
  Extension ext("bench");
  // The startup script publishes `internal` globally so that the evaluated code can reach
  // internal.ops.op_noop.
  ext.add_op("op_noop", op_noop).add_startup_script("bench:start", "globalThis.internal = internal;");
  std::vector<Extension> exts;
  exts.push_back(std::move(ext));
  if (!(*engine)->install(exts)) return 1;
  const char* cases[][2] = {
      {"scalar argument", "op(1)"},
      {"small object argument", "op({path: '/tmp/x', flags: 2, mode: 0o644, recursive: true})"},
      {"64 KB Uint8Array argument", "op(bytes)"},
  };
  for (auto& c : cases) {
    const int n = 200000;
    // The function warms up with 1000 calls, then times n calls with Date.now and returns the
    // elapsed milliseconds.
    std::string code = "(() => { const op = internal.ops.op_noop; const bytes = new Uint8Array(65536);"
                       "for (let i = 0; i < 1000; i++) " + std::string(c[1]) + ";"
                       "const t0 = Date.now(); for (let i = 0; i < " + std::to_string(n) + "; i++) " + c[1] +
                       "; return Date.now() - t0; })()";
    auto r = (*engine)->eval_script(code);
    if (!r || !r->is_json()) return 1;
    // Nanoseconds per call are ms * 1e6 / n: 10 ms for 200000 calls gives 50 ns.
    std::printf("%-28s %8.0f ns per call\n", c[0], r->json().as_double() * 1e6 / n);
  }
  return 0;
}
