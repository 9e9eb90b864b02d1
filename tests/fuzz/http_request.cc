// Fuzz target: request bytes through the HTTP server's connection code (llhttp and its callbacks, the
// limits, the request record JavaScript would get, the answer and the next pipelined request), on a
// socket pair so that answers are really written. The first input byte picks the size of the pieces the
// rest arrives in and whether the server closes part-way.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "api/net/http_ops.cc"  // the connection code lives in that file's unnamed namespace

namespace zelk::api::net {
namespace {

uv_loop_t* fuzz_loop() {
  static uv_loop_t* loop = [] {
    auto* l = new uv_loop_t;
    uv_loop_init(l);
    return l;
  }();
  return loop;
}

bool alive(HttpCore& core, HttpServerEntry& server, HttpConnection* c) {
  return server.connections.count(c) != 0 || core.lingering.count(c) != 0;
}

void drain(int fd) {
  char buf[65536];
  while (::read(fd, buf, sizeof buf) > 0) {
  }
}

// Answers every queued request as JavaScript would, reading the record's fields on the way.
void answer_all(HttpCore& core, HttpServerEntry& server) {
  while (!server.queue.empty()) {
    QueuedRequest r = std::move(server.queue.front());
    server.queue.pop_front();
    const Json* id = r.head.find("id");
    const Json* url = r.head.find("url");
    if (id == nullptr || url == nullptr || !url->is_string()) __builtin_trap();
    auto it = core.pending.find(to_unsigned(id->as_double()));
    if (it == core.pending.end()) continue;
    HttpConnection* c = it->second;
    core.pending.erase(it);
    c->waiting_id = 0;
    send_response(c, r.body.empty() ? 204 : 200, {{"X-Url", url->as_string()}}, "ok");
  }
}

}  // namespace
}  // namespace zelk::api::net

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::api::net;
  if (size == 0) return 0;
  std::size_t piece = (data[0] & 0x3F) + 1;
  bool close_midway = (data[0] & 0x40) != 0;
  bool half_close = (data[0] & 0x80) != 0;
  data++;
  size--;

  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sv) != 0) return 0;
  uv_loop_t* loop = fuzz_loop();
  HttpCore core;
  auto server = std::make_shared<HttpServerEntry>();
  server->core = &core;
  server->limits.max_header_bytes = 2048;
  server->limits.max_body_bytes = 4096;
  server->limits.max_requests_per_socket = 8;
  core.servers[1] = server;

  auto* c = new HttpConnection;
  c->core = &core;
  c->server = server.get();
  uv_tcp_init(loop, &c->tcp);
  uv_timer_init(loop, &c->timer);
  c->tcp.data = c;
  c->timer.data = c;
  c->open_handles = 2;
  uv_tcp_open(&c->tcp, sv[0]);
  llhttp_init(&c->parser, HTTP_REQUEST, &parser_settings());
  c->parser.data = c;
  llhttp_set_lenient_optional_cr_before_lf(&c->parser, 1);
  server->connections.insert(c);
  c->request_started = c->last_activity = uv_now(loop);

  std::size_t at = 0;
  bool closed_server = false;
  while (alive(core, *server, c)) {
    bool reading = c->waiting_id == 0 && c->response_writes == 0 && !c->draining && c->server != nullptr &&
                   !c->closing && llhttp_get_errno(&c->parser) == HPE_OK;
    if (reading && at < size) {
      std::size_t n = std::min(piece, size - at);
      char buf[64];
      std::memcpy(buf, data + at, n);
      at += n;
      uv_buf_t b = uv_buf_init(buf, static_cast<unsigned>(n));
      on_read(reinterpret_cast<uv_stream_t*>(&c->tcp), static_cast<ssize_t>(n), &b);
    } else if (reading) {
      uv_buf_t b = uv_buf_init(nullptr, 0);
      on_read(reinterpret_cast<uv_stream_t*>(&c->tcp), half_close ? UV_EOF : UV_ECONNRESET, &b);
    }
    if (close_midway && !closed_server && at * 2 >= size) {
      closed_server = true;
      core.servers.erase(1);
      stop_server(*server, true, false);
      continue;
    }
    answer_all(core, *server);
    drain(sv[1]);
    uv_run(loop, UV_RUN_NOWAIT);
    if (alive(core, *server, c) && c->draining) {
      // The peer goes away after the last answer, as a client would.
      ::shutdown(sv[1], SHUT_WR);
      uv_buf_t b = uv_buf_init(nullptr, 0);
      on_read(reinterpret_cast<uv_stream_t*>(&c->tcp), UV_EOF, &b);
    }
  }
  if (!closed_server) stop_server(*server, true, false);
  while (uv_run(loop, UV_RUN_NOWAIT) != 0) {
  }
  ::close(sv[1]);
  return 0;
}
