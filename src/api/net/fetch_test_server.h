// A tiny HTTP/1.1 server for the fetch tests: a listening socket on 127.0.0.1 and one thread per
// connection. Each request (head and Content-Length body) is recorded and answered with the raw bytes that
// the handler returns; connections stay open for further requests until the client closes them. A handler
// that returns std::nullopt never answers (the connection stays silent until the server stops).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelk::api::net::testing {

// An accept thread and one thread per connection share the records below under mu_; tests read
// them through copies.
class TestServer {
 public:
  using Handler = std::function<std::optional<std::string>(const std::string& request)>;

  explicit TestServer(Handler handler) : handler_(std::move(handler)) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back.
    addr.sin_port = 0;
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_fd_, 64);
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    accept_thread_ = std::thread([this] { accept_loop(); });
  }

  ~TestServer() {
    // stopping_ is set first, so a connection accepted during shutdown is closed at once by
    // accept_loop.
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    ::close(listen_fd_);
    // The shutdown above makes the blocked accept() fail, so this join returns.
    accept_thread_.join();
    {
      std::lock_guard lock(mu_);
      // Shutting down each connection wakes serve threads blocked in recv, silent ones included,
      // so the joins finish; descriptors are closed only afterwards, so no thread reads from a
      // closed descriptor.
      for (int fd : conn_fds_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : conn_threads_) t.join();
    for (int fd : conn_fds_) ::close(fd);
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Counts every connection ever accepted, because descriptors are never removed from the list.
  std::size_t connections() {
    std::lock_guard lock(mu_);
    return conn_fds_.size();
  }

  // Returns a copy, so a test can read it while serve threads keep appending.
  std::vector<std::string> requests() {
    std::lock_guard lock(mu_);
    return requests_;
  }

 private:
  void accept_loop() {
    for (;;) {
      int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) return;
      // Holding the lock here means the destructor's loop over conn_fds_ sees every connection
      // that was accepted before stopping_ was set.
      std::lock_guard lock(mu_);
      if (stopping_) {
        ::close(fd);
        return;
      }
      conn_fds_.push_back(fd);
      conn_threads_.emplace_back([this, fd] { serve(fd); });
    }
  }

  void serve(int fd) {
    // The buffer keeps any bytes past one request, so further requests on the same connection are
    // served in turn.
    std::string buffer;
    char chunk[4096];
    for (;;) {
      std::size_t head_end;
      while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return;
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
      // The body length comes from Content-Length alone, 0 when the header is absent; total covers
      // the head, the blank line and the body.
      std::size_t length = content_length(buffer.substr(0, head_end));
      std::size_t total = head_end + 4 + length;
      while (buffer.size() < total) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return;
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
      std::string request = buffer.substr(0, total);
      buffer.erase(0, total);
      {
        std::lock_guard lock(mu_);
        requests_.push_back(request);
      }
      std::optional<std::string> response = handler_(request);
      // A silent route keeps reading until the client closes or the destructor shuts the socket
      // down.
      if (!response) {
        // Never answer: wait for the client or the server to go.
        while (::recv(fd, chunk, sizeof chunk, 0) > 0) {
        }
        return;
      }
      std::size_t sent = 0;
      while (sent < response->size()) {
        // MSG_NOSIGNAL stops a vanished peer from raising SIGPIPE; the send error ends the thread
        // instead.
        ssize_t n = ::send(fd, response->data() + sent, response->size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
      }
    }
  }

  static std::size_t content_length(const std::string& head) {
    std::string lower;
    // Lowercased for a case-insensitive match; the offset still applies to head, because
    // lowercasing does not change the length.
    for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // 17 is the length of the CRLF plus "content-length:"; stoul skips the space before the
    // digits.
    return std::stoul(head.substr(at + 17));
  }

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread accept_thread_;
  std::mutex mu_;
  std::vector<int> conn_fds_;
  std::vector<std::thread> conn_threads_;
  std::vector<std::string> requests_;
};

// A complete response with a Content-Length body.
inline std::string http_response(const std::string& status_line, const std::string& headers, const std::string& body) {
  // For example, ("200 OK", "", "ok") gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  // every header line passed in must end with CRLF.
  return "HTTP/1.1 " + status_line + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

}  // namespace zelk::api::net::testing
