// The `api` extension: the system, byte, file, network, URL and Intl op families, every built-in module that is not
// the loader's or the host bridge's, and the "zelk:bootstrap" startup script.
#pragma once

#include "zelk/op.h"

namespace zelk::api {

Extension make_extension();

// Each family appends its ops (and state initialisers) in its own table order.
namespace sys {
void register_ops(Extension& ext);
}
namespace bytes {
void register_ops(Extension& ext);
}
namespace fs {
void register_ops(Extension& ext);
}
namespace net {
void register_ops(Extension& ext);
}
namespace url {
void register_ops(Extension& ext);
}
namespace intl {
void register_ops(Extension& ext);
}
namespace zlib {
void register_ops(Extension& ext);
}

}  // namespace zelk::api
