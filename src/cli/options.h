// The command line of the zelk executable: the option scan, the usage and version texts, and the choice of
// what to run. Pure functions of the arguments (and of the terminal test and current directory given to
// them), so every rule is testable without a process.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::cli {

inline constexpr std::string_view kVersion = "0.1.0";

// The usage text without its final line feed.
std::string_view usage_text();

enum class Mode { Unset, Script, Eval, Repl, Stdin };

struct Options {
  Mode mode = Mode::Unset;  // Eval once -e/-p was given; the rest is decided by choose_mode
  std::string eval_code;
  bool print = false;
  bool interactive = false;
  std::optional<std::string> plugin_dir;
  std::optional<std::size_t> heap_limit;  // bytes
  std::vector<std::string> rest;
};

// The scan stopped the program: -v or -h (exit 0, text for standard output) or an option error (exit 9,
// text for standard error). Texts end with their line feed.
struct ScanExit {
  int code;
  std::string out;
  std::string err;
};

// Scans the arguments after the program name.
std::expected<Options, ScanExit> scan_options(std::span<const std::string> args);

// `--max-heap`'s value in MiB as bytes (wrapping); nullopt for anything but an unsigned decimal integer
// with at most one leading "+" that fits 64 bits.
std::optional<std::uint64_t> parse_heap_mib(std::string_view text);

// What to run.
struct Plan {
  Mode mode = Mode::Repl;
  std::string script;             // Script mode: the path as given
  std::vector<std::string> argv;  // the runtime's argument list (process.argv after the executable)
};

// Chooses the mode from the scan's result. `stdin_is_tty` is the terminal test on descriptor 0; `absolute`
// makes a path absolute (it is used for the script path in argv).
Plan choose_mode(Options options, bool stdin_is_tty, std::string (*absolute)(std::string_view path));

// The path made absolute against the current directory and normalised lexically, without touching the file
// system; the path unchanged when the current directory is unknown.
std::string absolute_path(std::string_view path);

}  // namespace zelk::cli
