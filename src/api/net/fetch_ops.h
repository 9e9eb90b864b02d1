// The fetch client: op_fetch sends one HTTP or HTTPS request on libcurl's multi interface, driven by the
// runtime's libuv loop (curl's socket and timer callbacks become uv_poll_t and uv_timer_t handles), and
// delivers [response head, body bytes] once the whole body has arrived.
#pragma once

#include <memory>
#include <string_view>

#include "zelk/op.h"

namespace zelk::api::net {

class ClientPool;

// The OpState entry of the fetch client, created by the first op_fetch of a runtime. It owns the curl
// multi handle (and with it the connection pool), every request in flight and every uv handle on the
// loop; its destructor closes them all, which is why the loop must outlive the OpState.
struct Clients {
  std::unique_ptr<ClientPool> pool;

  Clients();
  Clients(Clients&&) noexcept;
  Clients& operator=(Clients&&) noexcept;
  ~Clients();
};

// op_fetch(url, method, headers, body, redirect, token, stream): a promise of [head, bytes]; see
// fetch_ops.cc. With stream true it is a promise of [head] as soon as the head is in, and the body is read
// with op_fetch_read(token) (a promise of the next bytes, or undefined at the end); a reader that falls
// behind pauses the transfer, so a large body is never held whole.
// With upload true (argument 8) the request body is not given: it is sent chunked from the parts passed to
// op_fetch_write(token, bytes) (a promise settled once libcurl has taken them), ended by
// op_fetch_write(token) without bytes.
AsyncOpResult op_fetch(OpState& state, OpArgs args);
AsyncOpResult op_fetch_read(OpState& state, OpArgs args);
AsyncOpResult op_fetch_write(OpState& state, OpArgs args);

// op_fetch_cancel(token): stops the transfer started with that token, if it is still running; it fails
// with "aborted", its connection closes and nothing of it keeps the loop alive. A streamed body's unread
// bytes are dropped.
OpResult op_fetch_cancel(OpState& state, OpArgs args);

// The standard reason phrase of an HTTP status code, or "" for a code without one.
std::string_view status_text(long status);

// True when `text` is a non-empty HTTP token (a valid method or header name).
bool is_http_token(std::string_view text);

}  // namespace zelk::api::net
