#include "platform/sys_stdio.h"

#include "platform/fd_io.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zelk::platform {

namespace {

std::mutex& stream_lock(StdStream stream) {
  static std::mutex out;
  static std::mutex err;
  return stream == StdStream::Err ? err : out;
}

std::once_flag sigpipe_once;


// Standard input read ahead of the current line; shared by both reads so neither loses bytes.
struct StdinBuffer {
  std::mutex lock;
  std::string pending;
};

StdinBuffer& stdin_buffer() {
  static StdinBuffer buffer;
  return buffer;
}

// Appends up to one chunk of standard input to out. Returns the byte count (0 at end of input) or -errno.
long read_chunk(std::string& out) {
  std::uint8_t chunk[65536];
  long n = read_some(0, chunk, sizeof chunk);
  if (n == -EBADF) return 0;  // no standard input at all: empty
  if (n > 0) out.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(n));
  return n;
}

}  // namespace

void reserve_std_fds() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open returns the lowest free number, which is fd itself since the lower ones are taken by now.
    int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

void ignore_sigpipe() {
  std::call_once(sigpipe_once, [] {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) != 0) return;
    if (current.sa_handler != SIG_DFL) return;  // the application chose a handler: keep it
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
  });
}

int write_std(StdStream stream, const std::uint8_t* data, std::size_t size) {
  const int fd = stream == StdStream::Err ? 2 : 1;
  ignore_sigpipe();
  std::lock_guard hold(stream_lock(stream));
  // Anything written through C stdio (the command line's own messages) goes out first, in order.
  std::fflush(stream == StdStream::Err ? stderr : stdout);
  int err = write_all(fd, data, size);
  return err == EBADF ? 0 : err;  // a stream the process doesn't have swallows the bytes
}

bool std_is_tty(int fd) {
  if (fd < 0 || fd > 2) return false;
  return isatty(fd) == 1;
}

bool fd_is_tty(int fd) { return fd >= 0 && isatty(fd) == 1; }

std::optional<std::pair<int, int>> tty_size(int fd) {
  struct winsize ws {};
  if (fd < 0 || ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return std::nullopt;
  return std::pair<int, int>(ws.ws_col, ws.ws_row);
}

namespace {

struct SavedTermios {
  std::mutex lock;
  int fd = -1;
  struct termios mode {};
};

SavedTermios& saved_termios() {
  static SavedTermios saved;
  return saved;
}

void restore_termios() {
  SavedTermios& s = saved_termios();
  std::lock_guard hold(s.lock);
  if (s.fd >= 0) tcsetattr(s.fd, TCSANOW, &s.mode);
}

}  // namespace

int tty_set_raw(int fd, bool raw) {
  SavedTermios& s = saved_termios();
  std::lock_guard hold(s.lock);
  if (s.fd < 0) {
    if (!raw) return 0;
    if (tcgetattr(fd, &s.mode) != 0) return errno;
    s.fd = fd;
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(restore_termios); });
  }
  if (!raw) return tcsetattr(fd, TCSADRAIN, &s.mode) == 0 ? 0 : errno;
  struct termios mode = s.mode;
  // As libuv's raw mode: bytes as typed, no echo, no signal characters, no output processing changes.
  mode.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  mode.c_oflag |= ONLCR;
  mode.c_cflag |= CS8;
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSADRAIN, &mode) == 0 ? 0 : errno;
}

std::expected<std::optional<std::string>, int> read_stdin_line() {
  StdinBuffer& in = stdin_buffer();
  std::lock_guard hold(in.lock);
  std::size_t searched = 0;
  for (;;) {
    std::size_t nl = in.pending.find('\n', searched);
    if (nl != std::string::npos) {
      std::string line = in.pending.substr(0, nl + 1);
      in.pending.erase(0, nl + 1);
      return line;
    }
    searched = in.pending.size();
    long got = read_chunk(in.pending);
    if (got < 0) return std::unexpected(static_cast<int>(-got));
    if (got == 0) {
      if (in.pending.empty()) return std::optional<std::string>();
      std::string line = std::move(in.pending);
      in.pending.clear();
      return line;
    }
  }
}

std::expected<std::string, int> read_stdin_some() {
  StdinBuffer& in = stdin_buffer();
  std::lock_guard hold(in.lock);
  std::string out = std::move(in.pending);
  in.pending.clear();
  if (!out.empty()) return out;
  long got = read_chunk(out);
  if (got < 0) return std::unexpected(static_cast<int>(-got));
  return out;
}

void tty_restore() { restore_termios(); }

std::expected<std::vector<std::uint8_t>, int> read_stdin_all() {
  StdinBuffer& in = stdin_buffer();
  std::lock_guard hold(in.lock);
  std::string all = std::move(in.pending);
  in.pending.clear();
  for (;;) {
    long got = read_chunk(all);
    if (got < 0) {
      // Keep what was read so a later read still sees it.
      in.pending = std::move(all);
      return std::unexpected(static_cast<int>(-got));
    }
    if (got == 0) break;
  }
  return std::vector<std::uint8_t>(all.begin(), all.end());
}

}  // namespace zelk::platform
