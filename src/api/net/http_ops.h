// The HTTP server ops: HTTP/1.0 and 1.1 servers on libuv TCP handles of the runtime's loop, with llhttp
// parsing each request. A request reaches JavaScript whole when it arrives in one read; otherwise its head goes
// as soon as it is complete and its body follows as it arrives (op_http_read_body), with reading paused
// while JavaScript has not taken what came. JavaScript answers whole (op_http_respond) or streams the answer
// (op_http_write_head, op_http_write, op_http_drain), by request id.
//
// All of it runs on the loop's thread, which is the JavaScript thread: connection callbacks, the request
// queue of each server and the pending-request table are touched only there, so none of them needs a lock.
// Each connection serves one request at a time: after a request is complete it stops reading until the
// response has been written, so pipelined requests are answered in order.
#pragma once

#include <memory>

#include "zelk/op.h"

namespace zelk::api::net {

struct HttpCore;

// The `Http` OpState entry: running servers, the pending-request table and the request counter. Its
// destructor closes every listening socket and connection (the loop outlives the OpState; the handles'
// memory is released by their close callbacks when the loop shuts down). A request still waiting for
// JavaScript then gets a 500 answer if the socket takes it at once.
struct Http {
  Http();
  ~Http();
  Http(Http&&) noexcept;
  Http& operator=(Http&&) noexcept;
  std::unique_ptr<HttpCore> core;
};

// op_http_listen(port, host, limits) -> {address, family, port, rid}
// limits: {maxHeaderSize, maxBodySize, headersTimeout, requestTimeout, keepAliveTimeout, timeout,
// maxRequestsPerSocket, requireHostHeader}, each optional
OpResult op_http_listen(OpState& state, OpArgs args);
// op_http_accept(rid) -> promise of [head, body bytes], or null once the server is closed
AsyncOpResult op_http_accept(OpState& state, OpArgs args);
// op_http_respond(id, status, headers, body) -> undefined
OpResult op_http_respond(OpState& state, OpArgs args);
// op_http_configure(rid, limits) -> undefined: changes a running server's limits
OpResult op_http_configure(OpState& state, OpArgs args);
// op_http_close(rid) -> undefined
OpResult op_http_close(OpState& state, OpArgs args);
// op_http_read_body(id) -> promise of the next bytes of a streaming request body, null at its end, or an
// ECONNRESET "aborted" error when the connection closed first (described with the other ops in the source)
AsyncOpResult op_http_read_body(OpState& state, OpArgs args);

}  // namespace zelk::api::net
