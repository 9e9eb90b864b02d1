// The net family's parts, registered in this order: op_fetch (asynchronous), then op_http_listen,
// op_http_accept (asynchronous), op_http_respond, op_http_close with the `Http` state initialiser; the
// socket ops (op_sock_*, op_tls_*) with the `Net`
// state initialiser; the name-resolution ops (op_dns_*).
#pragma once

#include "zelk/op.h"

namespace zelk::api::net {

void register_fetch_ops(Extension& ext);
void register_http_ops(Extension& ext);
void register_sock_ops(Extension& ext);
void register_dns_ops(Extension& ext);

}  // namespace zelk::api::net
