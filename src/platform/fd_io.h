// Whole writes and partial reads on a descriptor that may have been left non-blocking by another program
// sharing it: EINTR is retried and EAGAIN waits until the descriptor is ready.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelk::platform {

// Writes all of data; 0 on success, else the errno value of the failing write.
int write_all(int fd, const std::uint8_t* data, std::size_t size);

// Reads at most size bytes: the count (0 at end of file), or -errno.
long read_some(int fd, std::uint8_t* data, std::size_t size);

// Blocks until fd is ready for the poll events (POLLIN, POLLOUT).
void wait_ready(int fd, short events);

}  // namespace zelk::platform
