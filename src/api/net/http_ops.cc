#include "api/net/http_ops.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <llhttp.h>
#include <uv.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "api/net/http_wire.h"
#include "api/net/net_families.h"
#include "event/event_loop.h"

namespace zelk::api::net {

struct HttpConnection;

// A request taken off a connection that JavaScript has not accepted yet.
struct QueuedRequest {
  Json head;
  Bytes body;
};

// Limits of one server, in bytes, milliseconds (0: none) and counts (0: none). JavaScript sets them at
// listen time and whenever the server's properties change.
struct ServerLimits {
  std::size_t max_header_bytes = 16384;
  std::uint64_t max_body_bytes = UINT64_MAX;
  std::uint64_t headers_timeout = 60000;
  std::uint64_t request_timeout = 300000;
  std::uint64_t keep_alive_timeout = 5000;
  std::uint64_t idle_timeout = 0;
  std::uint64_t max_requests_per_socket = 0;
  bool require_host = true;
};

struct HttpServerEntry {
  HttpCore* core = nullptr;
  ServerLimits limits;
  uv_tcp_t* listener = nullptr;  // freed by its close callback
  std::deque<QueuedRequest> queue;
  std::deque<OpCompletion> waiting;  // accept calls in call order; served one after another
  std::unordered_set<HttpConnection*> connections;
  bool closed = false;
  bool takes_upgrades = false;  // JavaScript listens for 'upgrade': such requests leave with their socket
};

// The body of a request that went to JavaScript before it was complete. It outlives its connection until
// JavaScript has taken its end (null) or its failure, so a read after a reset still learns of it.
struct BodyStream {
  HttpConnection* conn = nullptr;  // null once the connection has closed
  OpCompletion waiter;             // a read waiting for bytes
  bool has_waiter = false;
  bool aborted = false;            // the connection closed before the body was complete
  Bytes rest;                      // bytes received before the connection closed, not yet taken
};

struct HttpCore {
  std::map<std::uint64_t, std::shared_ptr<HttpServerEntry>> servers;
  bool shutting_down = false;  // the runtime is going away: waiting operations are dropped, not completed
  std::uint64_t last_connection_id = 0;
  std::unordered_map<std::uint64_t, HttpConnection*> connections_by_id;  // every open connection
  std::unordered_map<std::uint64_t, BodyStream> bodies;                  // by request id
  std::uint64_t last_rid = 0;
  // Requests handed to JavaScript and not answered yet, by request id. An entry leaves when it is answered
  // or when its connection closes, so a pointer here always names a live connection.
  std::unordered_map<std::uint64_t, HttpConnection*> pending;
  std::uint64_t request_counter = 0;
  // Connections of closed servers that are still writing an answered response; they close once it is out.
  std::unordered_set<HttpConnection*> lingering;
};

// Lifetime: a connection belongs either to its server's set (reading requests) or, once the server has
// closed, to the core's lingering set, where it only finishes writing a response that was already given:
// it reads no further requests, so nothing that needs the server (which may be gone) runs for it again.
// Its memory goes when both of its handles (socket and timer) have closed.
struct HttpConnection {
  uv_tcp_t tcp;      // tcp.data points back here
  uv_timer_t timer;  // the limit that expires next (headers, whole request, keep-alive idle, inactivity)
  int open_handles = 0;
  HttpCore* core = nullptr;
  HttpServerEntry* server = nullptr;  // null once the server has closed and the connection lingers
  llhttp_t parser;
  std::string peer_address;
  int peer_port = 0;

  // The request being parsed.
  std::string method;
  std::string target;
  HeaderPairs lines;
  bool in_field = false;
  bool headers_done = false;
  bool in_message = false;
  std::size_t header_bytes = 0;
  Bytes body;
  std::uint64_t body_bytes = 0;  // body bytes of the current request so far
  bool http10 = false;
  bool head_method = false;
  bool keep_alive = true;
  bool has_host = false;
  bool rejected = false;          // the parser was stopped to answer with an error status
  std::uint16_t reject_status = 0;
  std::uint64_t request_started = 0;  // loop time (ms) of the current request's first byte
  std::uint64_t idle_since = 0;       // loop time of the last answered response, while waiting for another
  std::uint64_t last_activity = 0;
  std::uint64_t requests = 0;         // requests read on this connection

  std::string leftover;        // bytes after a complete request, parsed once it has been answered
  std::uint64_t waiting_id = 0;  // the request out to JavaScript, 0 when none
  int writes_in_flight = 0;
  int response_writes = 0;     // writes of final responses among those in flight
  bool draining = false;       // the last response is out: discard input until the peer closes
  bool closing = false;        // uv_close has been called

  std::uint64_t id = 0;        // the connection's number for JavaScript (the socket behind its requests)
  // A request body that streams: the request went to JavaScript when its head was complete, and its body
  // follows through op_http_read_body. Reading pauses while JavaScript has kBodyHighWater bytes untaken.
  bool streaming = false;
  bool body_done = false;      // the streaming body is complete (the parser is paused after it)
  bool discarding = false;     // the response ended first: the rest of the body is read and dropped
  bool read_paused = false;    // reading stopped until JavaScript takes the body
  std::uint64_t body_id = 0;   // the request id of the streaming body
  std::vector<OpCompletion> close_watchers;  // op_http_watch calls, completed when the connection closes
  OpCompletion drain_waiter;   // op_http_drain: completed when the write queue has emptied
  bool has_drain_waiter = false;
  // A response that streams (op_http_write_head, then op_http_write).
  bool resp_started = false;  // JavaScript has sent the head of a streaming response
  bool resp_chunked = false;
  bool resp_no_body = false;
  std::uint64_t resp_left = UINT64_MAX;  // bytes the response's content-length still allows
};

namespace {

constexpr int kBacklog = 1024;
constexpr std::size_t kBodyHighWater = 64 * 1024;

struct WriteReq {
  uv_write_t req;
  std::string data;
  bool response = false;  // false for an interim "100 Continue"
};

HttpConnection* conn_of(llhttp_t* p) { return static_cast<HttpConnection*>(p->data); }

// Stops the parser so that the connection answers `status` and closes.
int stop_with(HttpConnection* c, std::uint16_t status, const char* reason) {
  c->rejected = true;
  c->reject_status = status;
  llhttp_set_error_reason(&c->parser, reason);
  return HPE_USER;
}

std::size_t max_header_bytes(HttpConnection* c) { return c->server ? c->server->limits.max_header_bytes : 16384; }

int count_header_bytes(HttpConnection* c, std::size_t n) {
  if (c->headers_done) return 0;
  c->header_bytes += n;
  if (c->header_bytes > max_header_bytes(c)) return stop_with(c, 431, "header section too large");
  return 0;
}

std::uint64_t loop_now(HttpConnection* c) { return uv_now(c->tcp.loop); }

void trim_trailing_space(std::string& s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

void write_bytes(HttpConnection* c, std::string data, bool response);
void continue_reading(HttpConnection* c);

double queued_bytes(HttpConnection* c) {
  return static_cast<double>(uv_stream_get_write_queue_size(reinterpret_cast<uv_stream_t*>(&c->tcp)));
}

int on_message_begin(llhttp_t* p) {
  HttpConnection* c = conn_of(p);
  c->method.clear();
  c->target.clear();
  c->lines.clear();
  c->in_field = false;
  c->headers_done = false;
  c->in_message = true;
  c->header_bytes = 0;
  c->has_host = false;
  c->body.clear();
  c->body_bytes = 0;
  c->request_started = loop_now(c);
  c->idle_since = 0;
  c->requests++;
  return 0;
}

int on_method(llhttp_t* p, const char* at, std::size_t n) {
  conn_of(p)->method.append(at, n);
  return count_header_bytes(conn_of(p), n);
}

int on_url(llhttp_t* p, const char* at, std::size_t n) {
  conn_of(p)->target.append(at, n);
  return count_header_bytes(conn_of(p), n);
}

int on_header_field(llhttp_t* p, const char* at, std::size_t n) {
  HttpConnection* c = conn_of(p);
  if (c->headers_done) return 0;  // trailers of a chunked body are not passed on
  if (!c->in_field) {
    c->lines.emplace_back();
    c->in_field = true;
  }
  c->lines.back().first.append(at, n);
  // Each line's separator and line end count too, so many tiny lines cannot slip under the limit.
  return count_header_bytes(c, c->in_field && c->lines.back().first.size() == n ? n + 4 : n);
}

int on_header_field_complete(llhttp_t* p) {
  conn_of(p)->in_field = false;
  return 0;
}

int on_header_value(llhttp_t* p, const char* at, std::size_t n) {
  HttpConnection* c = conn_of(p);
  if (c->headers_done || c->lines.empty()) return 0;
  c->lines.back().second.append(at, n);
  return count_header_bytes(c, n);
}

int on_headers_complete(llhttp_t* p) {
  HttpConnection* c = conn_of(p);
  c->headers_done = true;
  c->http10 = llhttp_get_http_major(p) == 1 && llhttp_get_http_minor(p) == 0;
  c->head_method = c->method == "HEAD";
  c->keep_alive = llhttp_should_keep_alive(p) != 0 && llhttp_get_upgrade(p) == 0;
  bool expect_continue = false;
  for (auto& [name, value] : c->lines) {
    trim_trailing_space(value);
    if (iequals(name, "expect") && iequals(value, "100-continue")) expect_continue = true;
    if (iequals(name, "host")) c->has_host = true;
  }
  if (c->server == nullptr) return stop_with(c, 503, "server closed");
  const ServerLimits& limits = c->server->limits;
  if (!c->http10 && !c->has_host && limits.require_host) return stop_with(c, 400, "missing host header");
  // A body that is announced larger than the server takes is refused before any of it is read.
  if ((p->flags & F_CONTENT_LENGTH) != 0 && p->content_length > limits.max_body_bytes) {
    return stop_with(c, 413, "body too large");
  }
  // The body is read at once, so a client that waits for permission to send it gets it now.
  if (expect_continue && !c->http10) write_bytes(c, "HTTP/1.1 100 Continue\r\n\r\n", false);
  return 0;
}

int on_body(llhttp_t* p, const char* at, std::size_t n) {
  HttpConnection* c = conn_of(p);
  if (c->discarding) return 0;
  std::uint64_t limit = c->server ? c->server->limits.max_body_bytes : 0;
  c->body_bytes += n;
  if (c->body_bytes > limit) return stop_with(c, 413, "body too large");
  c->body.insert(c->body.end(), at, at + n);
  return 0;
}

// Each complete request pauses the parser; the rest of the input waits until the request is answered.
int on_message_complete(llhttp_t* p) {
  conn_of(p)->in_message = false;
  return HPE_PAUSED;
}

const llhttp_settings_t& parser_settings() {
  static const llhttp_settings_t settings = [] {
    llhttp_settings_t s;
    llhttp_settings_init(&s);
    s.on_message_begin = on_message_begin;
    s.on_method = on_method;
    s.on_url = on_url;
    s.on_header_field = on_header_field;
    s.on_header_field_complete = on_header_field_complete;
    s.on_header_value = on_header_value;
    s.on_headers_complete = on_headers_complete;
    s.on_body = on_body;
    s.on_message_complete = on_message_complete;
    return s;
  }();
  return settings;
}

void free_handle(uv_handle_t* h) { delete reinterpret_cast<uv_tcp_t*>(h); }

void on_connection_handle_closed(uv_handle_t* h) {
  auto* c = static_cast<HttpConnection*>(h->data);
  if (--c->open_handles == 0) delete c;
}

OpError aborted_error() {
  return OpError::make("Error", "aborted").with_code("ECONNRESET");
}

// Hands JavaScript what a waiting body read can have: the bytes taken so far, the end, or the failure.
void offer_body(HttpCore* core, std::uint64_t id);

// The streaming body leaves its connection (complete, dropped, or cut short when `aborted`): what was
// received and not taken stays with the body's record until JavaScript reads it.
void detach_body(HttpConnection* c, bool aborted) {
  if (!c->streaming) return;
  bool dropped = c->discarding;
  c->streaming = false;
  c->discarding = false;
  c->read_paused = false;
  HttpCore* core = c->core;
  auto it = core->bodies.find(c->body_id);
  if (it == core->bodies.end()) {
    c->body.clear();
    return;
  }
  it->second.conn = nullptr;
  it->second.aborted = aborted;
  if (!dropped) it->second.rest = std::move(c->body);
  c->body.clear();
  offer_body(core, c->body_id);
}

void close_connection(HttpConnection* c) {
  if (c->closing) return;
  c->closing = true;
  HttpCore* core = c->core;
  core->connections_by_id.erase(c->id);
  if (core->shutting_down) {
    c->streaming = false;
  } else {
    detach_body(c, !c->body_done && !c->discarding);
  }
  std::vector<OpCompletion> watchers = std::move(c->close_watchers);
  c->close_watchers.clear();
  bool drain = c->has_drain_waiter;
  OpCompletion drain_done = std::move(c->drain_waiter);
  c->has_drain_waiter = false;
  if (!core->shutting_down) {
    for (OpCompletion& w : watchers) w(OpValue(Json(true)));
    if (drain) drain_done(OpValue(Json(false)));
  }
  if (c->waiting_id != 0) {
    auto it = core->pending.find(c->waiting_id);
    if (it != core->pending.end() && it->second == c) core->pending.erase(it);
    c->waiting_id = 0;
  }
  if (c->server) c->server->connections.erase(c);
  c->server = nullptr;
  core->lingering.erase(c);
  uv_close(reinterpret_cast<uv_handle_t*>(&c->timer), on_connection_handle_closed);
  uv_close(reinterpret_cast<uv_handle_t*>(&c->tcp), on_connection_handle_closed);
}

void on_alloc(uv_handle_t*, std::size_t, uv_buf_t* buf) {
  // Reads are consumed before the next one starts (the parser copies what it keeps), so one buffer serves
  // every connection of the thread.
  static thread_local std::array<char, 65536> storage;
  *buf = uv_buf_init(storage.data(), static_cast<unsigned>(storage.size()));
}

void on_read(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf);
void finish_connection(HttpConnection* c);

// Reading on, whether or not it already was (a streaming body may keep it on while a response is written).
bool start_reading(HttpConnection* c) {
  int rc = uv_read_start(reinterpret_cast<uv_stream_t*>(&c->tcp), on_alloc, on_read);
  return rc == 0 || rc == UV_EALREADY;
}

// After the last response has gone, a peer that neither closes nor sends is let go after this long.
constexpr std::uint64_t kDrainGraceMs = 5000;

void on_timer(uv_timer_t* t);

// Starts the timer for whichever limit of the connection's present state expires first, or stops it when
// none applies (a request out to JavaScript, a response being written).
void arm_timer(HttpConnection* c) {
  if (c->closing) return;
  std::uint64_t due = UINT64_MAX;
  auto consider = [&](std::uint64_t start, std::uint64_t span) {
    if (span != 0) due = std::min(due, start + span);
  };
  if (c->draining) {
    consider(c->idle_since, kDrainGraceMs);
  } else if (c->server != nullptr) {
    const ServerLimits& l = c->server->limits;
    consider(c->last_activity, l.idle_timeout);
    // A body still arriving counts against the whole request's time, even with the request out to JavaScript.
    if (c->streaming && !c->body_done && !c->discarding) consider(c->request_started, l.request_timeout);
    if (c->waiting_id == 0 && c->response_writes == 0) {
      if (c->idle_since != 0 && !c->in_message) {
        consider(c->idle_since, l.keep_alive_timeout);
      } else {
        if (!c->headers_done || !c->in_message) consider(c->request_started, l.headers_timeout);
        consider(c->request_started, l.request_timeout);
      }
    }
  }
  if (due == UINT64_MAX) {
    uv_timer_stop(&c->timer);
    return;
  }
  std::uint64_t now = loop_now(c);
  uv_timer_start(&c->timer, on_timer, due > now ? due - now : 0, 0);
}

void reject(HttpConnection* c, std::uint16_t status);

void on_timer(uv_timer_t* t) {
  auto* c = static_cast<HttpConnection*>(t->data);
  if (c->closing) return;
  std::uint64_t now = loop_now(c);
  auto expired = [&](std::uint64_t start, std::uint64_t span) { return span != 0 && now >= start + span; };
  if (c->draining || c->server == nullptr) {
    if (c->draining && expired(c->idle_since, kDrainGraceMs)) close_connection(c);
    return;
  }
  const ServerLimits& l = c->server->limits;
  if (expired(c->last_activity, l.idle_timeout)) {
    close_connection(c);
    return;
  }
  if (c->streaming && !c->body_done && !c->discarding && expired(c->request_started, l.request_timeout)) {
    reject(c, 408);
    return;
  }
  if (c->waiting_id == 0 && c->response_writes == 0) {
    if (c->idle_since != 0 && !c->in_message) {
      if (expired(c->idle_since, l.keep_alive_timeout)) {
        close_connection(c);
        return;
      }
    } else if (((!c->headers_done || !c->in_message) && expired(c->request_started, l.headers_timeout)) ||
               expired(c->request_started, l.request_timeout)) {
      // The request did not arrive in time: 408, then the connection closes.
      reject(c, 408);
      return;
    }
  }
  arm_timer(c);
}

Json head_of(HttpConnection* c, std::uint64_t id) {
  JsonArray headers;
  for (auto& [name, value] : group_request_headers(c->lines)) headers.push_back(JsonArray{Json(name), Json(value)});
  JsonObject head;
  head["headers"] = std::move(headers);
  head["httpVersion"] = c->http10 ? "1.0" : "1.1";
  head["id"] = Json(id);
  head["method"] = c->method;
  head["remoteAddress"] = c->peer_address;
  head["remotePort"] = c->peer_port;
  head["url"] = request_path(c->target);
  head["conn"] = Json(c->id);
  return Json(std::move(head));
}

OpValue record_value(QueuedRequest r) { return OpValue(OpValue::List{OpValue(std::move(r.head)), OpValue(std::move(r.body))}); }

void send_response(HttpConnection* c, std::uint16_t status, const HeaderPairs& headers, std::string_view body,
                   std::string_view reason = {}) {
  ResponseContext ctx;
  ctx.http10 = c->http10;
  ctx.head = c->head_method;
  ctx.keep_alive = c->keep_alive;
  ctx.now = std::time(nullptr);
  std::string wire = build_response(status, headers, body, ctx, reason);
  c->keep_alive = ctx.keep_alive;
  write_bytes(c, std::move(wire), true);
}

void offer_body(HttpCore* core, std::uint64_t id) {
  auto it = core->bodies.find(id);
  if (it == core->bodies.end() || !it->second.has_waiter) return;
  BodyStream& b = it->second;
  HttpConnection* c = b.conn;
  Bytes* pending = c != nullptr ? &c->body : &b.rest;
  if (!pending->empty()) {
    Bytes out = std::move(*pending);
    pending->clear();
    OpCompletion done = std::move(b.waiter);
    b.has_waiter = false;
    done(OpValue(std::move(out)));
    // Taken: a connection that stopped reading for JavaScript reads on.
    if (c != nullptr && c->read_paused && !c->closing) {
      c->read_paused = false;
      if (!start_reading(c)) close_connection(c);
    }
    return;
  }
  bool ended = c == nullptr || c->body_done || c->discarding;
  if (!ended) return;
  OpCompletion done = std::move(b.waiter);
  bool aborted = c == nullptr && b.aborted;
  core->bodies.erase(it);
  if (aborted) {
    done(std::unexpected(aborted_error()));
  } else {
    done(OpValue(Json(nullptr)));
  }
}

// Hands a complete request (head and body) to the server's queue, or straight to a waiting accept.
void reject(HttpConnection* c, std::uint16_t status);

// `streaming`: the head is complete and the body is not; the body follows through op_http_read_body.
void deliver(HttpConnection* c, bool streaming = false) {
  HttpServerEntry* server = c->server;
  if (server == nullptr) {  // a lingering connection takes no new requests
    close_connection(c);
    return;
  }
  HttpCore* core = server->core;
  if (streaming && server->closed) {
    reject(c, 503);
    return;
  }
  std::uint64_t id = ++core->request_counter;
  core->pending[id] = c;
  c->waiting_id = id;
  Json head = head_of(c, id);
  if (streaming) {
    head.as_object()["stream"] = true;
    c->streaming = true;
    c->body_done = false;
    c->discarding = false;
    c->body_id = id;
    core->bodies[id].conn = c;
  }
  QueuedRequest record{std::move(head), std::move(c->body)};
  c->body.clear();
  if (server->closed) {
    core->pending.erase(id);
    c->waiting_id = 0;
    send_response(c, 503, {}, {});
    return;
  }
  std::uint64_t max_requests = server->limits.max_requests_per_socket;
  if (max_requests != 0 && c->requests >= max_requests) c->keep_alive = false;
  if (!server->waiting.empty()) {
    OpCompletion done = std::move(server->waiting.front());
    server->waiting.pop_front();
    done(record_value(std::move(record)));
  } else {
    server->queue.push_back(std::move(record));
  }
  if (!c->closing) arm_timer(c);
}

// An upgrade (or CONNECT) request leaves the HTTP server with its connection: the socket is duplicated for
// JavaScript's socket ops (head.fd), the bytes after the request head go with it as the body, and the
// server's own handle is closed without a word to the peer.
void hand_over(HttpConnection* c) {
  HttpServerEntry* server = c->server;
  uv_os_fd_t fd;
  int copy = -1;
  if (uv_fileno(reinterpret_cast<uv_handle_t*>(&c->tcp), &fd) == 0) copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0 || server->closed) {
    if (copy >= 0) ::close(copy);
    close_connection(c);
    return;
  }
  JsonObject head = head_of(c, 0).as_object();
  head["upgrade"] = true;
  head["fd"] = copy;
  if (c->method == "CONNECT") head["url"] = c->target;  // the authority, as sent
  Bytes rest(c->leftover.begin(), c->leftover.end());
  c->leftover.clear();
  QueuedRequest record{Json(std::move(head)), std::move(rest)};
  close_connection(c);
  if (!server->waiting.empty()) {
    OpCompletion done = std::move(server->waiting.front());
    server->waiting.pop_front();
    done(record_value(std::move(record)));
    return;
  }
  server->queue.push_back(std::move(record));
}

// A streaming body that cannot complete: JavaScript's reads fail with ECONNRESET "aborted".
void abort_stream(HttpConnection* c) { detach_body(c, true); }

// An answer the server gives on its own (a request it could not parse, or cut short) ends the connection.
void reject(HttpConnection* c, std::uint16_t status) {
  bool answered = c->resp_started;
  if (c->waiting_id != 0) {
    // The request is already with JavaScript (or queued for it): its answer, if it still comes, is not sent.
    c->core->pending.erase(c->waiting_id);
    if (c->server != nullptr) {
      std::erase_if(c->server->queue, [id = c->waiting_id](const QueuedRequest& r) {
        const Json* v = r.head.find("id");
        return v != nullptr && v->is_number() && to_unsigned(v->as_double()) == id;
      });
    }
    c->waiting_id = 0;
  }
  abort_stream(c);
  if (answered) {
    close_connection(c);
    return;
  }
  c->http10 = false;
  c->head_method = false;
  c->keep_alive = false;
  c->in_message = false;
  c->leftover.clear();
  uv_read_stop(reinterpret_cast<uv_stream_t*>(&c->tcp));
  send_response(c, status, {}, {});
}

// Parses input; true while the connection should keep reading.
bool feed(HttpConnection* c, const char* data, std::size_t len) {
  llhttp_errno_t err = llhttp_execute(&c->parser, data, len);
  if (err == HPE_OK) {
    // The head is complete and the body is still coming: the request goes to JavaScript now and its body
    // follows as it arrives.
    if (c->headers_done && c->in_message && !c->streaming && c->waiting_id == 0 && c->server != nullptr) {
      deliver(c, true);
      if (c->closing || !c->streaming) return false;
    }
    if (c->streaming && !c->discarding) {
      offer_body(c->core, c->body_id);
      if (c->body.size() >= kBodyHighWater) {
        uv_read_stop(reinterpret_cast<uv_stream_t*>(&c->tcp));
        c->read_paused = true;
        return false;
      }
    }
    return true;
  }
  uv_read_stop(reinterpret_cast<uv_stream_t*>(&c->tcp));
  if (err == HPE_PAUSED || err == HPE_PAUSED_UPGRADE) {
    const char* pos = llhttp_get_error_pos(&c->parser);
    if (pos != nullptr && pos >= data && pos < data + len) c->leftover.assign(pos, static_cast<std::size_t>(data + len - pos));
    if (llhttp_get_upgrade(&c->parser) != 0 && (c->method == "CONNECT" || c->server->takes_upgrades)) {
      hand_over(c);
      return false;
    }
    if (c->streaming) {
      // The end of a streaming body: the next request waits until this one is answered.
      c->body_done = true;
      c->read_paused = false;
      if (c->discarding) {
        detach_body(c, false);
        continue_reading(c);
        return false;
      }
      offer_body(c->core, c->body_id);
      arm_timer(c);
      return false;
    }
    deliver(c);
    return false;
  }
  reject(c, c->rejected ? c->reject_status : 400);
  return false;
}

void continue_reading(HttpConnection* c) {
  c->resp_started = false;
  if (c->server == nullptr) {
    finish_connection(c);
    return;
  }
  if (c->streaming) {
    if (!c->body_done) {
      // Answered before its body was read: the rest of the body is read and dropped, then the next request.
      c->discarding = true;
      c->read_paused = false;
      offer_body(c->core, c->body_id);
      if (!start_reading(c)) {
        close_connection(c);
        return;
      }
      arm_timer(c);
      return;
    }
    // Complete: what JavaScript has not taken stays with the body's record.
    detach_body(c, false);
  }
  c->idle_since = loop_now(c);
  llhttp_resume(&c->parser);
  if (!c->leftover.empty()) {
    std::string data = std::move(c->leftover);
    c->leftover.clear();
    if (!feed(c, data.data(), data.size())) return;
  }
  if (!start_reading(c)) {
    close_connection(c);
    return;
  }
  arm_timer(c);
}

// After the last response: send FIN, then read until the peer closes, so that unread input does not turn
// the close into a reset that could destroy the response on its way.
void finish_connection(HttpConnection* c) {
  c->draining = true;
  c->idle_since = loop_now(c);
  arm_timer(c);
  auto* req = new uv_shutdown_t;
  int rc = uv_shutdown(req, reinterpret_cast<uv_stream_t*>(&c->tcp), [](uv_shutdown_t* r, int status) {
    uv_stream_t* stream = r->handle;
    delete r;
    auto* conn = static_cast<HttpConnection*>(stream->data);
    if (conn->closing) return;
    if (status < 0 || uv_read_start(stream, on_alloc, on_read) != 0) close_connection(conn);
  });
  if (rc != 0) {
    delete req;
    close_connection(c);
  }
}

void on_written(uv_write_t* req, int status) {
  auto* w = static_cast<WriteReq*>(req->data);
  auto* c = static_cast<HttpConnection*>(req->handle->data);
  bool response = w->response;
  delete w;
  c->writes_in_flight--;
  if (response) c->response_writes--;
  if (c->closing) return;
  if (status < 0) {
    close_connection(c);
    return;
  }
  if (c->has_drain_waiter && queued_bytes(c) == 0) {
    c->has_drain_waiter = false;
    OpCompletion done = std::move(c->drain_waiter);
    done(OpValue(Json(true)));
  }
  if (!response) return;
  if (!c->keep_alive) {
    finish_connection(c);
    return;
  }
  continue_reading(c);
}

void write_bytes(HttpConnection* c, std::string data, bool response) {
  auto* w = new WriteReq;
  w->req.data = w;
  w->data = std::move(data);
  w->response = response;
  uv_buf_t buf = uv_buf_init(w->data.data(), static_cast<unsigned>(w->data.size()));
  if (uv_write(&w->req, reinterpret_cast<uv_stream_t*>(&c->tcp), &buf, 1, on_written) != 0) {
    delete w;
    close_connection(c);
    return;
  }
  c->writes_in_flight++;
  if (response) c->response_writes++;
}

void on_read(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf) {
  auto* c = static_cast<HttpConnection*>(stream->data);
  if (c->closing) return;
  if (c->draining || c->server == nullptr) {
    // Input after the last response, or on a connection whose server has closed, is discarded.
    if (nread < 0) close_connection(c);
    return;
  }
  if (nread > 0) {
    c->last_activity = loop_now(c);
    if (feed(c, buf->base, static_cast<std::size_t>(nread))) arm_timer(c);
    return;
  }
  if (nread == 0) return;
  uv_read_stop(stream);
  // A request cut short (the peer closed or half-closed part-way) is never passed on as complete: a
  // half-closed peer can still read the 400, a closed one loses nothing by it.
  if (nread == UV_EOF && c->in_message && !c->discarding) {
    reject(c, 400);
    return;
  }
  close_connection(c);
}

std::string address_text(const sockaddr* sa, int* port) {
  char text[INET6_ADDRSTRLEN] = {0};
  if (sa->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    *port = ntohs(in6->sin6_port);
  } else {
    const auto* in4 = reinterpret_cast<const sockaddr_in*>(sa);
    inet_ntop(AF_INET, &in4->sin_addr, text, sizeof text);
    *port = ntohs(in4->sin_port);
  }
  return text;
}

void on_connection(uv_stream_t* listener, int status) {
  auto* server = static_cast<HttpServerEntry*>(listener->data);
  if (status < 0 || server->closed) return;  // accept failures do not end the server
  auto* c = new HttpConnection;
  c->core = server->core;
  c->server = server;
  uv_tcp_init(listener->loop, &c->tcp);
  uv_timer_init(listener->loop, &c->timer);
  c->tcp.data = c;
  c->timer.data = c;
  c->open_handles = 2;
  if (uv_accept(listener, reinterpret_cast<uv_stream_t*>(&c->tcp)) != 0) {
    c->closing = true;
    uv_close(reinterpret_cast<uv_handle_t*>(&c->timer), on_connection_handle_closed);
    uv_close(reinterpret_cast<uv_handle_t*>(&c->tcp), on_connection_handle_closed);
    return;
  }
  c->request_started = c->last_activity = loop_now(c);
  sockaddr_storage peer{};
  int len = sizeof peer;
  if (uv_tcp_getpeername(&c->tcp, reinterpret_cast<sockaddr*>(&peer), &len) == 0) {
    c->peer_address = address_text(reinterpret_cast<sockaddr*>(&peer), &c->peer_port);
  }
  uv_tcp_nodelay(&c->tcp, 1);
  llhttp_init(&c->parser, HTTP_REQUEST, &parser_settings());
  c->parser.data = c;
  // Bare LF line ends are accepted, as most servers do.
  llhttp_set_lenient_optional_cr_before_lf(&c->parser, 1);
  server->connections.insert(c);
  c->id = ++c->core->last_connection_id;
  c->core->connections_by_id[c->id] = c;
  if (uv_read_start(reinterpret_cast<uv_stream_t*>(&c->tcp), on_alloc, on_read) != 0) {
    close_connection(c);
    return;
  }
  arm_timer(c);
}

// Stops a server: waiting accepts resolve with null (when `notify`), the listening socket and the
// connections close, and queued requests are dropped. When the runtime goes on (`notify`), a response that
// JavaScript has already given and that is still being written is let out first: `res.end()` followed by
// `server.close()` must not lose the answer.
void stop_server(HttpServerEntry& s, bool notify, bool answer_waiting) {
  s.closed = true;
  std::deque<OpCompletion> waiting = std::move(s.waiting);
  s.waiting.clear();
  if (notify) {
    for (OpCompletion& done : waiting) done(OpValue(Json(nullptr)));
  }
  if (s.listener) {
    uv_close(reinterpret_cast<uv_handle_t*>(s.listener), free_handle);
    s.listener = nullptr;
  }
  std::vector<HttpConnection*> conns(s.connections.begin(), s.connections.end());
  for (HttpConnection* c : conns) {
    if (notify && c->response_writes > 0 && c->waiting_id == 0) {
      c->keep_alive = false;
      c->leftover.clear();
      c->in_message = false;
      uv_read_stop(reinterpret_cast<uv_stream_t*>(&c->tcp));
      uv_timer_stop(&c->timer);
      s.connections.erase(c);
      c->server = nullptr;
      c->core->lingering.insert(c);
      continue;
    }
    if (answer_waiting && c->waiting_id != 0) {
      // The runtime is going away with this request unanswered: tell the client, if the socket takes it now.
      ResponseContext ctx;
      ctx.http10 = c->http10;
      ctx.keep_alive = false;
      ctx.now = std::time(nullptr);
      std::string wire = build_response(500, {}, {}, ctx);
      uv_buf_t buf = uv_buf_init(wire.data(), static_cast<unsigned>(wire.size()));
      uv_try_write(reinterpret_cast<uv_stream_t*>(&c->tcp), &buf, 1);
    }
    close_connection(c);
  }
  for (QueuedRequest& r : s.queue) {
    const Json& fd = r.head.as_object().contains("fd") ? r.head.as_object().at("fd") : Json(nullptr);
    if (fd.is_number()) ::close(static_cast<int>(fd.as_double()));
  }
  s.queue.clear();
}

OpError listen_error(OpError e, const std::string& host, std::uint16_t port) {
  std::string code = e.props["code"].as_string();
  std::string where = host + ":" + std::to_string(port);
  e.message = code == "EADDRINUSE" ? "listen " + code + ": address already in use " + where
                                   : "listen " + code + " " + where;
  e.props["address"] = Json(host);
  e.props["port"] = Json(static_cast<unsigned>(port));
  return e;
}

HttpCore& core_of(OpState& state) { return *state.get<Http>().core; }

// Reads the limits JavaScript passes ({maxHeaderSize, maxBodySize, headersTimeout, requestTimeout,
// keepAliveTimeout, timeout, maxRequestsPerSocket, requireHostHeader}); absent or invalid entries keep
// their values.
void read_limits(const OpValue& v, ServerLimits& l) {
  if (!v.is_json() || !v.json().is_object()) return;
  const Json& o = v.json();
  auto number = [&](const char* key, auto& out) {
    const Json* j = o.find(key);
    if (j == nullptr || !j->is_number()) return;
    double d = j->as_double();
    if (!(d >= 0)) return;
    out = static_cast<std::remove_reference_t<decltype(out)>>(to_unsigned(d));
  };
  number("maxHeaderSize", l.max_header_bytes);
  number("maxBodySize", l.max_body_bytes);
  number("headersTimeout", l.headers_timeout);
  number("requestTimeout", l.request_timeout);
  number("keepAliveTimeout", l.keep_alive_timeout);
  number("timeout", l.idle_timeout);
  number("maxRequestsPerSocket", l.max_requests_per_socket);
  if (const Json* j = o.find("requireHostHeader"); j != nullptr && j->is_bool()) l.require_host = j->as_bool();
}

}  // namespace

Http::Http() : core(std::make_unique<HttpCore>()) {}
Http::Http(Http&&) noexcept = default;
Http& Http::operator=(Http&&) noexcept = default;

Http::~Http() {
  if (!core) return;
  core->shutting_down = true;
  for (auto& [rid, server] : core->servers) stop_server(*server, false, true);
  core->servers.clear();
  std::vector<HttpConnection*> lingering(core->lingering.begin(), core->lingering.end());
  for (HttpConnection* c : lingering) close_connection(c);
}

OpResult op_http_listen(OpState& state, OpArgs args) {
  std::uint16_t port = 0;
  if (const OpValue& p = arg_at(args, 0); p.is_json() && p.json().is_number()) {
    port = static_cast<std::uint16_t>(to_unsigned(p.json().as_double(), 65535));
  }
  std::string host = optional_string_arg(args, 1).value_or("0.0.0.0");

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) {
    OpError e = rc == EAI_SYSTEM && errno != 0 ? OpError::io(errno, "listen") : OpError::io_condition("EIO", "listen");
    return std::unexpected(listen_error(std::move(e), host, port));
  }
  int fd = -1;
  int last_err = EADDRNOTAVAIL;
  for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
    int s = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
    if (s < 0) {
      last_err = errno;
      continue;
    }
    // A port whose earlier connections sit in TIME-WAIT can be listened on again at once.
    int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(s, ai->ai_addr, ai->ai_addrlen) == 0 && ::listen(s, kBacklog) == 0) {
      fd = s;
      break;
    }
    last_err = errno;
    ::close(s);
  }
  ::freeaddrinfo(found);
  if (fd < 0) return std::unexpected(listen_error(OpError::io(last_err, "listen"), host, port));

  auto* loop = static_cast<uv_loop_t*>(state.get<event::LoopRef>()->uv_loop());
  auto* handle = new uv_tcp_t;
  uv_tcp_init(loop, handle);
  if (int r = uv_tcp_open(handle, fd); r != 0) {
    ::close(fd);
    uv_close(reinterpret_cast<uv_handle_t*>(handle), free_handle);
    return std::unexpected(OpError::io(-r, "listen"));
  }
  sockaddr_storage local{};
  int len = sizeof local;
  if (int r = uv_tcp_getsockname(handle, reinterpret_cast<sockaddr*>(&local), &len); r != 0) {
    uv_close(reinterpret_cast<uv_handle_t*>(handle), free_handle);
    return std::unexpected(OpError::io(-r, "listen"));
  }
  HttpCore& core = core_of(state);
  auto server = std::make_shared<HttpServerEntry>();
  server->core = &core;
  read_limits(arg_at(args, 2), server->limits);
  server->listener = handle;
  handle->data = server.get();
  if (int r = uv_listen(reinterpret_cast<uv_stream_t*>(handle), kBacklog, on_connection); r != 0) {
    uv_close(reinterpret_cast<uv_handle_t*>(handle), free_handle);
    return std::unexpected(OpError::io(-r, "listen"));
  }
  int bound_port = 0;
  std::string address = address_text(reinterpret_cast<sockaddr*>(&local), &bound_port);
  std::uint64_t rid = ++core.last_rid;
  core.servers[rid] = std::move(server);

  JsonObject out;
  out["address"] = address;
  out["family"] = local.ss_family == AF_INET6 ? "IPv6" : "IPv4";
  out["port"] = bound_port;
  out["rid"] = Json(rid);
  return OpValue(std::move(out));
}

AsyncOpResult op_http_accept(OpState& state, OpArgs args) {
  auto rid = number_arg(args, 0, "rid");
  if (!rid) return std::unexpected(rid.error());
  HttpCore& core = core_of(state);
  auto it = core.servers.find(to_unsigned(*rid));
  if (it == core.servers.end()) {
    return std::unexpected(OpError::make("Error", "Server is not running.").with_code("ERR_SERVER_NOT_RUNNING"));
  }
  PendingOp op;
  op.on_loop = [weak = std::weak_ptr<HttpServerEntry>(it->second)](void*, OpCompletion done) {
    auto server = weak.lock();
    if (!server || server->closed) {
      done(OpValue(Json(nullptr)));
      return;
    }
    if (!server->queue.empty()) {
      QueuedRequest record = std::move(server->queue.front());
      server->queue.pop_front();
      done(record_value(std::move(record)));
      return;
    }
    server->waiting.push_back(std::move(done));
  };
  return op;
}

OpResult op_http_respond(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  auto status = number_arg(args, 1, "status");
  if (!status) return std::unexpected(status.error());

  HeaderPairs headers;
  if (const OpValue& h = arg_at(args, 2); h.is_json() && h.json().is_array()) {
    for (const Json& pair : h.json().as_array()) {
      if (!pair.is_array() || pair.as_array().size() < 2 || !pair.as_array()[0].is_string()) continue;
      const Json& value = pair.as_array()[1];
      headers.emplace_back(pair.as_array()[0].as_string(), value.is_string() ? value.as_string() : value.dump());
    }
  }
  std::string body;
  if (const OpValue& b = arg_at(args, 3); b.is_bytes()) {
    body.assign(b.bytes().begin(), b.bytes().end());
  } else if (b.is_json() && b.json().is_string()) {
    body = b.json().as_string();
  }

  HttpCore& core = core_of(state);
  auto it = core.pending.find(to_unsigned(*id));
  if (it == core.pending.end()) return OpValue();
  HttpConnection* c = it->second;
  core.pending.erase(it);
  c->waiting_id = 0;
  std::string reason = optional_string_arg(args, 4).value_or("");
  send_response(c, static_cast<std::uint16_t>(to_unsigned(*status, 65535)), headers, body, reason);
  return OpValue();
}

OpResult op_http_configure(OpState& state, OpArgs args) {
  auto rid = number_arg(args, 0, "rid");
  if (!rid) return std::unexpected(rid.error());
  HttpCore& core = core_of(state);
  auto it = core.servers.find(to_unsigned(*rid));
  if (it == core.servers.end()) return OpValue();
  read_limits(arg_at(args, 1), it->second->limits);
  for (HttpConnection* c : it->second->connections) arm_timer(c);
  return OpValue();
}

OpResult op_http_close(OpState& state, OpArgs args) {
  auto rid = number_arg(args, 0, "rid");
  if (!rid) return std::unexpected(rid.error());
  HttpCore& core = core_of(state);
  auto it = core.servers.find(to_unsigned(*rid));
  if (it == core.servers.end()) return OpValue();
  std::shared_ptr<HttpServerEntry> server = std::move(it->second);
  core.servers.erase(it);
  stop_server(*server, true, false);
  return OpValue();
}

// op_http_upgrades(rid, on): whether upgrade requests leave with their socket (an 'upgrade' listener exists)
OpResult op_http_upgrades(OpState& state, OpArgs args) {
  auto rid = number_arg(args, 0, "rid");
  if (!rid) return std::unexpected(rid.error());
  HttpCore& core = core_of(state);
  auto it = core.servers.find(to_unsigned(*rid));
  if (it != core.servers.end()) it->second->takes_upgrades = bool_arg(args, 1);
  return OpValue();
}

namespace {

HttpConnection* connection_by_id(HttpCore& core, const OpValue& v) {
  if (!v.is_json() || !v.json().is_number()) return nullptr;
  auto it = core.connections_by_id.find(to_unsigned(v.json().as_double()));
  return it == core.connections_by_id.end() || it->second->closing ? nullptr : it->second;
}

HttpConnection* pending_by_id(HttpCore& core, const OpValue& v) {
  if (!v.is_json() || !v.json().is_number()) return nullptr;
  auto it = core.pending.find(to_unsigned(v.json().as_double()));
  return it == core.pending.end() || it->second->closing ? nullptr : it->second;
}

HeaderPairs header_pairs(const OpValue& h) {
  HeaderPairs headers;
  if (h.is_json() && h.json().is_array()) {
    for (const Json& pair : h.json().as_array()) {
      if (!pair.is_array() || pair.as_array().size() < 2 || !pair.as_array()[0].is_string()) continue;
      const Json& value = pair.as_array()[1];
      headers.emplace_back(pair.as_array()[0].as_string(), value.is_string() ? value.as_string() : value.dump());
    }
  }
  return headers;
}

std::string bytes_of(const OpValue& b) {
  if (b.is_bytes()) return std::string(b.bytes().begin(), b.bytes().end());
  if (b.is_json() && b.json().is_string()) return b.json().as_string();
  return {};
}

}  // namespace

// op_http_read_body(id) -> promise of the next bytes of a streaming request body, null at its end, or an
// ECONNRESET "aborted" error when its connection closed first
AsyncOpResult op_http_read_body(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  PendingOp op;
  op.on_loop = [&core = core_of(state), id = to_unsigned(*id)](void*, OpCompletion done) {
    auto it = core.bodies.find(id);
    if (it == core.bodies.end()) {
      done(OpValue(Json(nullptr)));
      return;
    }
    it->second.waiter = std::move(done);
    it->second.has_waiter = true;
    offer_body(&core, id);
  };
  return op;
}

// op_http_release_body(id) -> undefined: JavaScript wants no more of the body (the request was destroyed)
OpResult op_http_release_body(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  HttpCore& core = core_of(state);
  auto it = core.bodies.find(to_unsigned(*id));
  if (it == core.bodies.end() || it->second.has_waiter) return OpValue();
  if (HttpConnection* c = it->second.conn; c != nullptr) {
    // Still arriving: it is read and dropped from now on.
    c->discarding = true;
    c->body.clear();
    if (c->read_paused && !c->closing) {
      c->read_paused = false;
      if (!start_reading(c)) close_connection(c);
    }
    return OpValue();
  }
  core.bodies.erase(it);
  return OpValue();
}

// op_http_watch(conn) -> promise of true once the connection has closed (at once when it already has)
AsyncOpResult op_http_watch(OpState& state, OpArgs args) {
  PendingOp op;
  std::uint64_t conn = 0;
  if (const OpValue& v = arg_at(args, 0); v.is_json() && v.json().is_number()) conn = to_unsigned(v.json().as_double());
  op.on_loop = [&core = core_of(state), conn](void*, OpCompletion done) {
    auto it = core.connections_by_id.find(conn);
    if (it == core.connections_by_id.end() || it->second->closing) {
      done(OpValue(Json(true)));
      return;
    }
    it->second->close_watchers.push_back(std::move(done));
  };
  return op;
}

// op_http_destroy(conn) -> undefined: closes the connection at once
OpResult op_http_destroy(OpState& state, OpArgs args) {
  if (HttpConnection* c = connection_by_id(core_of(state), arg_at(args, 0))) close_connection(c);
  return OpValue();
}

// op_http_socket_info(conn) -> {localAddress, localPort, family} or null once the connection has closed
OpResult op_http_socket_info(OpState& state, OpArgs args) {
  HttpConnection* c = connection_by_id(core_of(state), arg_at(args, 0));
  if (c == nullptr) return OpValue(Json(nullptr));
  sockaddr_storage local{};
  int len = sizeof local;
  JsonObject out;
  if (uv_tcp_getsockname(&c->tcp, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
    int port = 0;
    out["localAddress"] = address_text(reinterpret_cast<sockaddr*>(&local), &port);
    out["localPort"] = port;
    out["family"] = local.ss_family == AF_INET6 ? "IPv6" : "IPv4";
  }
  out["bufferSize"] = queued_bytes(c);
  return OpValue(std::move(out));
}

// op_http_write_head(id, status, reason, headers) -> bytes queued on the connection: the head of a
// response whose body follows through op_http_write
OpResult op_http_write_head(OpState& state, OpArgs args) {
  HttpConnection* c = pending_by_id(core_of(state), arg_at(args, 0));
  if (c == nullptr || c->resp_started) return OpValue(Json(0));
  auto status = number_arg(args, 1, "status");
  if (!status) return std::unexpected(status.error());
  std::string reason = optional_string_arg(args, 2).value_or("");
  HeaderPairs headers = header_pairs(arg_at(args, 3));
  ResponseContext ctx;
  ctx.http10 = c->http10;
  ctx.head = c->head_method;
  ctx.keep_alive = c->keep_alive;
  ctx.now = std::time(nullptr);
  StreamFraming framing;
  std::string wire = build_head(static_cast<std::uint16_t>(to_unsigned(*status, 65535)), reason, headers, ctx, framing);
  c->keep_alive = ctx.keep_alive;
  c->resp_started = true;
  c->resp_chunked = framing.chunked;
  c->resp_no_body = framing.no_body;
  c->resp_left = framing.length;
  write_bytes(c, std::move(wire), false);
  return OpValue(Json(c->closing ? 0.0 : queued_bytes(c)));
}

// op_http_write(id, bytes, end) -> bytes queued on the connection (0 once it has closed): a piece of a
// streamed response's body, framed as its head said; `end` finishes the response. Bytes beyond the
// content-length are not sent, and a response that ends short of it closes its connection, so the stream
// stays in step either way.
OpResult op_http_write(OpState& state, OpArgs args) {
  HttpCore& core = core_of(state);
  HttpConnection* c = pending_by_id(core, arg_at(args, 0));
  if (c == nullptr || !c->resp_started) return OpValue(Json(0));
  std::string data = bytes_of(arg_at(args, 1));
  bool end = bool_arg(args, 2);
  std::string wire;
  if (!c->resp_no_body && !data.empty()) {
    if (c->resp_chunked) {
      char size[20];
      int n = std::snprintf(size, sizeof size, "%zx\r\n", data.size());
      wire.reserve(data.size() + static_cast<std::size_t>(n) + 2);
      wire.append(size, static_cast<std::size_t>(n));
      wire += data;
      wire += "\r\n";
    } else {
      if (data.size() > c->resp_left) {
        data.resize(static_cast<std::size_t>(c->resp_left));
        c->keep_alive = false;
      }
      if (c->resp_left != UINT64_MAX) c->resp_left -= data.size();
      wire = std::move(data);
    }
  }
  if (end) {
    if (c->resp_chunked && !c->resp_no_body) wire += "0\r\n\r\n";
    if (!c->resp_no_body && !c->resp_chunked && c->resp_left != 0 && c->resp_left != UINT64_MAX) c->keep_alive = false;
    core.pending.erase(c->waiting_id);
    c->waiting_id = 0;
    write_bytes(c, std::move(wire), true);
    return OpValue(Json(0));
  }
  if (!wire.empty()) write_bytes(c, std::move(wire), false);
  return OpValue(Json(c->closing ? 0.0 : queued_bytes(c)));
}

// op_http_drain(id) -> promise of true once the response's connection has written everything queued
// (false when it closed first)
AsyncOpResult op_http_drain(OpState& state, OpArgs args) {
  PendingOp op;
  const OpValue& idv = arg_at(args, 0);
  std::uint64_t id = idv.is_json() && idv.json().is_number() ? to_unsigned(idv.json().as_double()) : 0;
  op.on_loop = [&core = core_of(state), id](void*, OpCompletion done) {
    auto it = core.pending.find(id);
    if (it == core.pending.end() || it->second->closing) {
      done(OpValue(Json(false)));
      return;
    }
    HttpConnection* c = it->second;
    if (queued_bytes(c) == 0 || c->has_drain_waiter) {
      done(OpValue(Json(true)));
      return;
    }
    c->drain_waiter = std::move(done);
    c->has_drain_waiter = true;
  };
  return op;
}

void register_http_ops(Extension& ext) {
  ext.add_state_initialiser([](OpState& state) { state.put(Http{}); });
  ext.add_op("op_http_listen", op_http_listen);
  ext.add_async_op("op_http_accept", op_http_accept);
  ext.add_op("op_http_respond", op_http_respond);
  ext.add_op("op_http_configure", op_http_configure);
  ext.add_op("op_http_close", op_http_close);
  ext.add_op("op_http_upgrades", op_http_upgrades);
  ext.add_async_op("op_http_read_body", op_http_read_body);
  ext.add_op("op_http_release_body", op_http_release_body);
  ext.add_async_op("op_http_watch", op_http_watch);
  ext.add_op("op_http_destroy", op_http_destroy);
  ext.add_op("op_http_socket_info", op_http_socket_info);
  ext.add_op("op_http_write_head", op_http_write_head);
  ext.add_op("op_http_write", op_http_write);
  ext.add_async_op("op_http_drain", op_http_drain);
}

}  // namespace zelk::api::net
