// The `sys` op family: standard streams, UTF-8 conversion, environment, working directory, OS and
// process facts, a monotonic clock and a memory figure. Every op here is synchronous.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "platform/sys_stdio.h"
#include "zelk/op.h"

namespace zelk::api::sys {

OpResult op_write(OpState& state, OpArgs args);
OpResult op_isatty(OpState& state, OpArgs args);
OpResult op_read_stdin_line(OpState& state, OpArgs args);
OpResult op_read_stdin_all(OpState& state, OpArgs args);
OpResult op_utf8_encode(OpState& state, OpArgs args);
OpResult op_utf8_decode(OpState& state, OpArgs args);
OpResult op_os_info(OpState& state, OpArgs args);
OpResult op_process_info(OpState& state, OpArgs args);
OpResult op_env_get(OpState& state, OpArgs args);
OpResult op_env_set(OpState& state, OpArgs args);
OpResult op_env_delete(OpState& state, OpArgs args);
OpResult op_env_keys(OpState& state, OpArgs args);
OpResult op_cwd(OpState& state, OpArgs args);
OpResult op_chdir(OpState& state, OpArgs args);
OpResult op_hrtime(OpState& state, OpArgs args);
OpResult op_rss(OpState& state, OpArgs args);
// [uid, euid, gid, egid, [supplementary group ids]].
OpResult op_process_ids(OpState& state, OpArgs args);

// A descriptor number as a signed 32-bit integer: truncated toward zero, clamped to the type's range.
std::int32_t fd_to_int32(double fd);
// 2 is standard error; every other descriptor number writes to standard output.
platform::StdStream stream_for_fd(std::int32_t fd);

// The checks that make op_env_set and op_env_delete ignore a request: a name must be non-empty and hold
// neither "=" nor NUL; a value must not hold NUL.
bool env_name_ok(std::string_view name);
bool env_value_ok(std::string_view value);

// The process-wide origin of op_hrtime, fixed the first time the family is registered.
std::chrono::steady_clock::time_point clock_origin();

}  // namespace zelk::api::sys
