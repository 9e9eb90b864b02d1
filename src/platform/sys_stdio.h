// Standard streams of the process: whole-buffer writes under a process-wide lock per stream, terminal
// tests, and blocking reads of standard input. Failures come back as positive errno values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelk::platform {

enum class StdStream { Out, Err };

// Opens /dev/null on each of descriptors 0, 1 and 2 that the process was started without, so that no
// file, socket or loop handle opened later takes a standard number (output would go into it, and libuv
// refuses to close such a descriptor). Call it first thing in main, before anything opens a descriptor.
void reserve_std_fds();

// Makes a write to a closed pipe or socket fail with EPIPE instead of killing the process, once per
// process: SIGPIPE is set to be ignored when its disposition is still the default (a handler that the
// application installed is kept). Blocking the signal around each write instead would cost two extra
// system calls per write. Child processes started through libuv get the default disposition back.
void ignore_sigpipe();

// Writes all of data to the stream while holding that stream's process-wide lock, so one call's bytes are
// never interleaved with another writer's. Returns 0 on success. A stream that the process does not have
// (descriptor closed) swallows the bytes and succeeds. A closed pipe reports EPIPE (see ignore_sigpipe).
int write_std(StdStream stream, const std::uint8_t* data, std::size_t size);

// True when descriptor 0, 1 or 2 is a terminal; false for every other number.
bool std_is_tty(int fd);

// True when the descriptor (any number) is a terminal.
bool fd_is_tty(int fd);

// The terminal's size as {columns, rows}; nullopt when fd is not a terminal or reports no size.
std::optional<std::pair<int, int>> tty_size(int fd);

// Switches the terminal to raw mode (no line buffering, no echo, no signal keys) or back to the mode it
// had before the first switch. The original mode is restored when the process exits. Returns 0 or errno.
int tty_set_raw(int fd, bool raw);

// Reads one line of standard input, its "\n" kept; the last line may lack it. nullopt at end of input.
// Bytes beyond the line stay in a process-wide buffer that both reads consume first.
std::expected<std::optional<std::string>, int> read_stdin_line();

// Reads what standard input has now (at least one byte, blocking until then), the buffered bytes first;
// empty at end of input.
std::expected<std::string, int> read_stdin_some();

// Puts a terminal that tty_set_raw switched back to the mode it had before (for exits that skip atexit).
void tty_restore();

// Reads standard input to its end. A process without standard input reads as empty.
std::expected<std::vector<std::uint8_t>, int> read_stdin_all();

}  // namespace zelk::platform
