/*
 * Implements the synchronous sys ops and registers them, together with the crypto and spawn
 * families, on an extension. Each op reads typed arguments with the number, string and bytes
 * helpers and returns the helper's error unchanged when an argument is missing or of the wrong
 * type. It then calls the platform layer and wraps the outcome as an OpValue or an OpError. Text
 * crossing to JavaScript goes through the UTF-8 helpers: paths and OS strings are made lossy,
 * while stdin lines and environment entries that are not valid UTF-8 are rejected or treated as
 * absent. The only shared state is the monotonic clock origin, fixed once by register_ops or the
 * first clock_origin call.
 */
#include "api/sys/sys_ops.h"
#include "api/sys/sys_families.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <string>

#include "api/api_extension.h"
#include "api/sys/process_info.h"
#include "core/utf8.h"
#include "platform/sys_env.h"
#include "platform/sys_os.h"

namespace zelk::api::sys {

namespace {

// Guards origin, so it is written once, by whichever of register_ops or clock_origin runs first,
// and never changes afterwards.
std::once_flag origin_once;
std::chrono::steady_clock::time_point origin;

void capture_origin() {
  std::call_once(origin_once, [] { origin = std::chrono::steady_clock::now(); });
}

OpValue bytes_value(std::vector<std::uint8_t> bytes) { return OpValue(Bytes(std::move(bytes))); }

// The current directory as op_cwd reports it: UTF-8, with U+FFFD for bytes that are not.
std::expected<std::string, int> cwd_text() {
  // The platform error number passes through, so op_cwd can turn it into an io error and op_chdir
  // can fall back to an empty directory in its message.
  auto dir = platform::current_dir();
  if (!dir) return std::unexpected(dir.error());
  return utf8_lossy(*dir);
}

// Holds only the ops whose bodies are in this file; register_ops adds them before the crypto and
// spawn families.
constexpr OpDecl kOps[] = {
    {"op_write", op_write},
    {"op_isatty", op_isatty},
    {"op_read_stdin_line", op_read_stdin_line},
    {"op_read_stdin_all", op_read_stdin_all},
    {"op_utf8_encode", op_utf8_encode},
    {"op_utf8_decode", op_utf8_decode},
    {"op_os_info", op_os_info},
    {"op_process_info", op_process_info},
    {"op_env_get", op_env_get},
    {"op_env_set", op_env_set},
    {"op_env_delete", op_env_delete},
    {"op_env_keys", op_env_keys},
    {"op_cwd", op_cwd},
    {"op_chdir", op_chdir},
    {"op_hrtime", op_hrtime},
    {"op_rss", op_rss},
    // Then, from their own files: op_random_bytes, op_hash, op_hmac, op_spawn_sync, op_spawn.
};

}  // namespace

std::int32_t fd_to_int32(double fd) {
  // NaN maps to descriptor 0, so op_write sends it to standard output.
  if (std::isnan(fd)) return 0;
  // Clamping before the cast avoids converting an out-of-range double, which is undefined
  // behaviour: 1e12 becomes INT_MAX and -1e12 becomes INT_MIN.
  if (fd <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (fd >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  // Truncates toward zero: 2.999 gives 2 (standard error), and -2.5 gives -2 (standard output).
  return static_cast<std::int32_t>(std::trunc(fd));
}

platform::StdStream stream_for_fd(std::int32_t fd) {
  return fd == 2 ? platform::StdStream::Err : platform::StdStream::Out;
}

bool env_name_ok(std::string_view name) {
  return !name.empty() && name.find('=') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool env_value_ok(std::string_view value) { return value.find('\0') == std::string_view::npos; }

// Also fixes the origin on first use, so a caller that never registered the family still gets a
// stable zero point.
std::chrono::steady_clock::time_point clock_origin() {
  capture_origin();
  return origin;
}

// The descriptor number only chooses between the two standard streams, so 7 or 0 write to standard
// output rather than to that descriptor.
OpResult op_write(OpState&, OpArgs args) {
  auto fd = number_arg(args, 0, "fd");
  if (!fd) return std::unexpected(fd.error());
  auto data = bytes_arg(args, 1, "data");
  if (!data) return std::unexpected(data.error());
  int err = platform::write_std(stream_for_fd(fd_to_int32(*fd)), data->data(), data->size());
  // A reader that went away (broken pipe) is not the writer's failure.
  if (err != 0 && err != EPIPE) return std::unexpected(OpError::io(err, "write"));
  return OpValue();
}

OpResult op_isatty(OpState&, OpArgs args) {
  auto fd = number_arg(args, 0, "fd");
  if (!fd) return std::unexpected(fd.error());
  return OpValue(platform::std_is_tty(fd_to_int32(*fd)));
}

OpResult op_read_stdin_line(OpState&, OpArgs) {
  auto line = platform::read_stdin_line();
  if (!line) return std::unexpected(OpError::io(line.error(), "read"));
  // An empty inner optional means end of input, which is reported as null rather than as an error.
  if (!*line) return OpValue(Json(nullptr));
  // The line is handed over as text, so it has to be UTF-8.
  if (!utf8_valid(**line)) return std::unexpected(OpError::io_condition("EIO", "read"));
  return OpValue(std::move(**line));
}

OpResult op_read_stdin_all(OpState&, OpArgs) {
  auto all = platform::read_stdin_all();
  if (!all) return std::unexpected(OpError::io(all.error(), "read"));
  return bytes_value(std::move(*all));
}

OpResult op_utf8_encode(OpState&, OpArgs args) {
  auto input = string_arg(args, 0, "input");
  if (!input) return std::unexpected(input.error());
  // Strings arrive as proper UTF-8: the engine already replaced lone surrogates with U+FFFD.
  return bytes_value(std::vector<std::uint8_t>(input->begin(), input->end()));
}

OpResult op_utf8_decode(OpState&, OpArgs args) {
  const OpValue& input = arg_at(args, 0);
  std::span<const std::uint8_t> bytes;
  // Any non-bytes input, including a missing argument, leaves the span empty and decodes to an
  // empty string instead of raising.
  if (input.is_bytes()) bytes = input.bytes();
  // bool_arg decides fatal mode; only in fatal mode does ill-formed input end in the TypeError
  // below, otherwise each bad sequence becomes U+FFFD.
  auto text = utf8_decode(bytes, bool_arg(args, 1));
  if (!text) {
    return std::unexpected(OpError::make("TypeError", "The encoded data was not valid for encoding utf-8")
                               .with_code("ERR_ENCODING_INVALID_ENCODED_DATA"));
  }
  return OpValue(std::move(*text));
}

OpResult op_os_info(OpState&, OpArgs) {
  JsonObject info;
  info["platform"] = platform::kPlatform;
  info["arch"] = platform::kArch;
  info["type"] = platform::kOsType;
  // System strings may hold arbitrary bytes, so each one is decoded lossily instead of being
  // rejected.
  info["release"] = utf8_lossy(platform::os_release());
  info["hostname"] = utf8_lossy(platform::host_name());
  info["homedir"] = utf8_lossy(platform::home_dir());
  info["tmpdir"] = utf8_lossy(platform::temp_dir());
  info["cpus"] = platform::cpu_count();
  info["totalmem"] = 0;
  info["endianness"] = "LE";
  info["username"] = utf8_lossy(platform::user_name());
  info["pid"] = platform::process_id();
  return OpValue(std::move(info));
}

OpResult op_process_info(OpState& state, OpArgs) {
  JsonArray argv;
  std::string exec_path;
  // Without a ProcessInfo in the state, argv stays empty and execPath is the empty string.
  if (const ProcessInfo* info = state.try_get<ProcessInfo>()) {
    for (const std::string& arg : info->argv) argv.emplace_back(utf8_lossy(arg));
    exec_path = utf8_lossy(info->exec_path);
  }
  JsonObject out;
  out["argv"] = std::move(argv);
  out["execPath"] = std::move(exec_path);
  out["pid"] = platform::process_id();
  out["ppid"] = 0;
  out["platform"] = platform::kPlatform;
  out["arch"] = platform::kArch;
  return OpValue(std::move(out));
}

OpResult op_env_get(OpState&, OpArgs args) {
  auto name = string_arg(args, 0, "name");
  if (!name) return std::unexpected(name.error());
  // A name holding NUL reads as unset instead of being looked up by the part before the NUL.
  if (name->find('\0') != std::string::npos) return OpValue();
  auto value = platform::env_get(*name);
  // A value that is not valid UTF-8 also reads as unset, since it could not cross as text.
  if (!value || !utf8_valid(*value)) return OpValue();
  return OpValue(std::move(*value));
}

OpResult op_env_set(OpState&, OpArgs args) {
  auto name = string_arg(args, 0, "name");
  if (!name) return std::unexpected(name.error());
  auto value = string_arg(args, 1, "value");
  if (!value) return std::unexpected(value.error());
  // Invalid names or values are ignored silently and return undefined, just like a successful set.
  if (!env_name_ok(*name) || !env_value_ok(*value)) return OpValue();
  if (int err = platform::env_set(*name, *value); err != 0) {
    return std::unexpected(OpError::io(err, "setenv"));
  }
  return OpValue();
}

OpResult op_env_delete(OpState&, OpArgs args) {
  auto name = string_arg(args, 0, "name");
  if (!name) return std::unexpected(name.error());
  // An invalid name changes nothing and still reports success.
  if (!env_name_ok(*name)) return OpValue();
  if (int err = platform::env_unset(*name); err != 0) {
    return std::unexpected(OpError::io(err, "unsetenv"));
  }
  return OpValue();
}

OpResult op_env_keys(OpState&, OpArgs) {
  JsonArray keys;
  for (std::string& name : platform::env_names()) {
    // Names that are not valid UTF-8 are left out rather than made lossy, because a lossy name
    // would name a different variable when passed back to op_env_get.
    if (utf8_valid(name)) keys.emplace_back(std::move(name));
  }
  return OpValue(std::move(keys));
}

OpResult op_cwd(OpState&, OpArgs) {
  auto dir = cwd_text();
  if (!dir) return std::unexpected(OpError::io(dir.error(), "uv_cwd"));
  return OpValue(std::move(*dir));
}

OpResult op_chdir(OpState&, OpArgs args) {
  auto dir = string_arg(args, 0, "directory");
  if (!dir) return std::unexpected(dir.error());
  int err = platform::change_dir(*dir);
  if (err == 0) return OpValue();
  // A NUL inside the name never reached the system: the condition carries no error number.
  OpError e = dir->find('\0') != std::string::npos ? OpError::io_condition("EINVAL", "chdir", *dir)
                                                   : OpError::io(err, "chdir", *dir);
  // Matches Node's form: "<code>: <text>, chdir <cwd> -> '<directory>'".
  std::string head = e.message.substr(0, e.message.find(','));
  // Keeps everything before the first comma, e.g. "ENOENT: no such file or directory", then
  // appends the current directory (re-read after the failed call) and the requested one; an
  // unreadable current directory leaves that part empty.
  e.message = head + ", chdir " + cwd_text().value_or("") + " -> '" + *dir + "'";
  // Adds the requested directory as the dest prop of the rewritten error.
  return std::unexpected(OpError(std::move(e).with_prop("dest", *dir)));
}

OpResult op_hrtime(OpState&, OpArgs) {
  auto elapsed = std::chrono::steady_clock::now() - clock_origin();
  // A negative span is clamped to zero so that the unsigned casts below never see a negative
  // count.
  if (elapsed.count() < 0) elapsed = {};
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
  // Splits into whole seconds and the remainder: 3'500'000'000 ns gives [3, 500000000], so the
  // second element is always below 1e9.
  const auto secs = static_cast<std::uint64_t>(ns / 1'000'000'000);
  const auto nanos = static_cast<std::uint64_t>(ns % 1'000'000'000);
  return OpValue(JsonArray{Json(static_cast<unsigned long>(secs)), Json(static_cast<unsigned long>(nanos))});
}

OpResult op_rss(OpState&, OpArgs) { return OpValue(0); }

void register_ops(Extension& ext) {
  // Fixing the origin here means op_hrtime counts from registration rather than from its first
  // call.
  capture_origin();
  // Every writer in the process (standard streams, sockets, pipes to children) wants EPIPE, not death.
  platform::ignore_sigpipe();
  // The core sys ops are added first, then the crypto and spawn families.
  ext.add_ops(kOps);
  register_crypto_ops(ext);
  register_spawn_ops(ext);
}

}  // namespace zelk::api::sys
