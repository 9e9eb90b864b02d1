/*
 * Makes a descriptor that may be non-blocking behave as a blocking one. write_all and read_some
 * loop on write and read, retrying after EINTR. After EAGAIN or EWOULDBLOCK they wait in
 * wait_ready until poll reports the descriptor ready.
 */
#include "platform/fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zelk::platform {

void wait_ready(int fd, short events) {
  pollfd p{fd, events, 0};
  // The timeout is infinite and poll's own EINTR is retried. Any other poll failure returns at
  // once, and the next write or read reports the error.
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

int write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n >= 0) {
      // After a short write the pointer moves past the bytes taken, and the rest goes out on the
      // next pass.
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      wait_ready(fd, POLLOUT);
      continue;
    }
    return errno;
  }
  return 0;
}

long read_some(int fd, std::uint8_t* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd, data, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      wait_ready(fd, POLLIN);
      continue;
    }
    return -errno;
  }
}

}  // namespace zelk::platform
