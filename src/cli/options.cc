/*
 * Turns the command line into Options and then a Plan. scan_options reads leading flags up to the
 * first non-flag, a lone "-" or "--", and keeps the rest for choose_mode, which picks eval,
 * prompt, stdin or script and builds argv. Help, version and option errors come back as ScanExit
 * values carrying the exit code and the text for standard output or standard error.
 */
#include "cli/options.h"

#include <filesystem>
#include <system_error>

namespace zelk::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: zelk [options] [script.js | -e \"script\" | -] [arguments]\n"
    "\n"
    "Options:\n"
    "  -e, --eval script      evaluate script\n"
    "  -p, --print script     evaluate script and print the result\n"
    "  -i, --interactive      start the prompt even if stdin is not a terminal\n"
    "      --plugins dir      load every JS plugin in dir before the program\n"
    "      --max-heap MB      limit the JavaScript heap\n"
    "  -v, --version          print the Zelk version\n"
    "  -h, --help             print this help\n"
    "\n"
    "Zelk is a small JavaScript runtime that runs Node.js programs from the command line.\n"
    "Write it once, run it anywhere a terminal opens.";

// Option errors exit with 9 and print only to standard error.
ScanExit option_error(std::string text) { return ScanExit{9, "", "zelk: " + std::move(text) + "\n"}; }

}  // namespace

std::string_view usage_text() { return kUsage; }

std::optional<std::uint64_t> parse_heap_mib(std::string_view text) {
  // Example: "+64" becomes 64, then 64 * 1048576 = 67108864 bytes; an empty string or any
  // non-digit gives nullopt.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying: n * 10 + digit fits in 64 bits only when n <= (UINT64_MAX -
    // digit) / 10.
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n * 1048576u;  // wraps, as unsigned arithmetic does
}

std::expected<Options, ScanExit> scan_options(std::span<const std::string> args) {
  Options o;
  std::size_t i = 0;
  auto next_value = [&]() -> std::optional<std::string> {
    if (i < args.size()) return args[i++];
    return std::nullopt;
  };
  while (i < args.size()) {
    const std::string& a = args[i];
    // A bare "-" stops the scan without being consumed, so choose_mode finds it in rest; "--" is
    // consumed.
    if (a.empty() || a[0] != '-' || a == "-") break;
    ++i;
    if (a == "--") break;
    // A later -e or -p replaces an earlier one's code and print flag.
    if (a == "-e" || a == "--eval" || a == "-p" || a == "--print") {
      auto code = next_value();
      if (!code) return std::unexpected(option_error(a + " requires an argument"));
      o.mode = Mode::Eval;
      o.eval_code = std::move(*code);
      o.print = a == "-p" || a == "--print";
    } else if (a == "-i" || a == "--interactive") {
      o.interactive = true;
    } else if (a == "--plugins") {
      o.plugin_dir = next_value();
    } else if (a == "--max-heap") {
      auto value = next_value();
      // A missing or unparsable value silently leaves no heap limit instead of raising an error.
      o.heap_limit = value ? parse_heap_mib(*value) : std::nullopt;
    } else if (a == "-v" || a == "--version") {
      // Version and help end the scan at once, even after other options, with exit code 0.
      return std::unexpected(ScanExit{0, "v" + std::string(kVersion) + "\n", ""});
    } else if (a == "-h" || a == "--help") {
      return std::unexpected(ScanExit{0, std::string(kUsage) + "\n", ""});
    } else {
      return std::unexpected(option_error("bad option: " + a));
    }
  }
  o.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return o;
}

Plan choose_mode(Options o, bool stdin_is_tty, std::string (*absolute)(std::string_view path)) {
  Plan plan;
  // Eval takes precedence over -i and a script name; every rest entry then becomes a plain
  // argument.
  if (o.mode == Mode::Eval) {
    plan.mode = Mode::Eval;
  } else if (o.interactive) {
    plan.mode = Mode::Repl;
  } else if (o.rest.empty()) {
    plan.mode = stdin_is_tty ? Mode::Repl : Mode::Stdin;
  } else if (o.rest.front() == "-") {
    o.rest.erase(o.rest.begin());
    plan.mode = Mode::Stdin;
  } else {
    plan.mode = Mode::Script;
    plan.script = std::move(o.rest.front());
    o.rest.erase(o.rest.begin());
    // Example: "zelk app.js x" gives argv {absolute("app.js"), "x"}.
    plan.argv.push_back(absolute(plan.script));
  }
  for (auto& a : o.rest) plan.argv.push_back(std::move(a));
  return plan;
}

std::string absolute_path(std::string_view path) {
  namespace fs = std::filesystem;
  fs::path p(path);
  if (p.is_relative()) {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return std::string(path);
    p = cwd / p;
  }
  std::string s = p.lexically_normal().string();
  // "dir/" normalises to "dir/"; the trailing separator carries nothing for a file path.
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace zelk::cli
