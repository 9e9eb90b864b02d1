// The zelk executable: option scan, runtime creation, plug-ins, the chosen entry, the event loop, the exit
// code. Every failure of the front end is one "zelk: " line on standard error: exit code 9 for option
// errors, 1 for everything else.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cli/options.h"
#include "cli/plugins.h"
#include "core/utf8.h"
#include "platform/process.h"
#include "platform/sys_stdio.h"
#include "zelk/runtime.h"

namespace zelk::cli {
namespace {

void print_out(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

int fail(std::string_view text) {
  std::string line = "zelk: " + std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return 1;
}

// An entry's outcome as the process exit code: the program's own code when it finished (also by
// termination), else the error's report.
int exit_code_of(const RuntimeError& e) {
  if (e.kind == RuntimeError::Kind::Exited) return e.code;
  return fail(e.text());
}

// Reads standard input line by line into "zelk:repl" messages until end of input, then sends
// "zelk:repl-end" and releases its keep-alive reference. Never joined: the process exits without it.
void read_prompt_input(RuntimeHandle handle) {
  for (;;) {
    auto line = platform::read_stdin_line();
    if (!line || !*line) break;
    std::string text = std::move(**line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!handle.send("zelk:repl", Json(utf8_lossy(text)))) break;
  }
  handle.send("zelk:repl-end", Json());
  handle.release_keep_alive();
}

// The length of an unfinished UTF-8 sequence at the end of text (0 when it ends on a whole character).
std::size_t unfinished_utf8_tail(std::string_view text) {
  std::size_t n = text.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    auto c = static_cast<unsigned char>(text[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return need > back ? back : 0;
  }
  return 0;
}

// The prompt on a terminal: announces "zelk:repl-terminal", then sends the bytes typed (the prompt puts the
// terminal in raw mode) as "zelk:repl-keys" text, whole characters only, until end of input.
void read_terminal_input(RuntimeHandle handle) {
  handle.send("zelk:repl-terminal", Json());
  std::string carry;
  for (;;) {
    auto chunk = platform::read_stdin_some();
    if (!chunk || chunk->empty()) break;
    carry += *chunk;
    std::size_t keep = unfinished_utf8_tail(carry);
    std::string text = carry.substr(0, carry.size() - keep);
    carry.erase(0, carry.size() - keep);
    if (!text.empty() && !handle.send("zelk:repl-keys", Json(utf8_lossy(text)))) break;
  }
  handle.send("zelk:repl-end", Json());
  handle.release_keep_alive();
}

int run(Plan plan, const Options& options) {
  RuntimeOptions runtime_options;
  runtime_options.memory_limit = options.heap_limit;
  runtime_options.argv = plan.argv;
  auto created = Runtime::create(std::move(runtime_options));
  if (!created) return fail(created.error().text());
  Runtime& runtime = *created;

  if (options.plugin_dir) {
    auto paths = plugin_paths(*options.plugin_dir);
    if (!paths) return fail(paths.error());
    for (const std::string& path : *paths) {
      auto canonical = canonical_plugin_path(path);
      if (!canonical) return fail(canonical.error());
      if (auto loaded = runtime.load_plugin(*canonical); !loaded) {
        // Exited: the program ended (or ran out of work) before the plug-in replied; leave silently.
        return exit_code_of(loaded.error());
      }
    }
  }

  RuntimeResult<std::int32_t> outcome = 0;
  switch (plan.mode) {
    case Mode::Script: {
      std::string file = absolute_path(plan.script);
      std::error_code ec;
      auto canonical = std::filesystem::canonical(file, ec);
      if (!ec) file = canonical.string();
      if (auto started = runtime.run_main(file); !started) return exit_code_of(started.error());
      outcome = runtime.run_event_loop();
      break;
    }
    case Mode::Eval:
      outcome = runtime.eval(options.eval_code, options.print);
      break;
    case Mode::Stdin: {
      auto bytes = platform::read_stdin_all();
      if (!bytes) return fail("stdin: " + platform::error_description(bytes.error()));
      std::string code(bytes->begin(), bytes->end());
      if (!utf8_valid(code)) return fail("stdin: stream did not contain valid UTF-8");
      outcome = runtime.eval(code, false);
      break;
    }
    case Mode::Repl:
    case Mode::Unset: {
      RuntimeHandle handle = runtime.handle();
      handle.add_keep_alive();
      // On a terminal (both ways) the prompt edits lines itself; otherwise it is fed whole lines.
      bool terminal = platform::std_is_tty(0) && platform::std_is_tty(1);
      // Raw mode from the start, so that keys typed before the prompt is ready are not echoed by the
      // terminal (tty_restore puts the mode back on the way out).
      if (terminal) platform::tty_set_raw(0, true);
      std::thread(terminal ? read_terminal_input : read_prompt_input, handle).detach();
      if (auto started = runtime.start_repl(); !started) return exit_code_of(started.error());
      outcome = runtime.run_event_loop();
      break;
    }
  }
  if (!outcome) return exit_code_of(outcome.error());
  return *outcome;
}

}  // namespace
}  // namespace zelk::cli

int zelk_main(int argc, char** argv) {
  using namespace zelk::cli;
  // Before anything opens a descriptor: a closed 0, 1 or 2 must not be taken by an unrelated file.
  zelk::platform::reserve_std_fds();
  zelk::platform::tune_allocator();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  auto scanned = scan_options(args);
  if (!scanned) {
    if (!scanned.error().out.empty()) print_out(scanned.error().out);
    if (!scanned.error().err.empty()) {
      std::fwrite(scanned.error().err.data(), 1, scanned.error().err.size(), stderr);
      std::fflush(stderr);
    }
    return scanned.error().code;
  }
  Options options = std::move(*scanned);
  Plan plan = choose_mode(options, zelk::platform::std_is_tty(0), absolute_path);
  bool prompt = plan.mode == Mode::Repl;
  int code = run(std::move(plan), options);
  std::fflush(stdout);
  std::fflush(stderr);
  // The prompt's reader thread may still be blocked reading standard input (and holding its buffer); leave
  // at once without running static destructors under it. The runtime is already gone.
  if (prompt) {
    zelk::platform::tty_restore();
    _exit(code & 0xff);
  }
  return code;
}
