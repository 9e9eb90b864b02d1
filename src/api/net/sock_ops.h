// Stream sockets (TCP and Unix domain) with optional TLS, for the net, tls and http client modules; the
// ops are described in sock_ops.cc.
#pragma once

#include <memory>

#include "zelk/op.h"

namespace zelk::api::net {

struct NetCore;

// The `Net` OpState entry: open sockets by id and secure contexts. Its destructor closes every socket (the
// loop outlives the OpState; memory is released by the close callbacks).
struct Net {
  Net();
  ~Net();
  Net(Net&&) noexcept;
  Net& operator=(Net&&) noexcept;
  std::unique_ptr<NetCore> core;
};

}  // namespace zelk::api::net
