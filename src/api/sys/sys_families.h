// The parts of the sys family that live in files of their own, registered right after the core sys ops
// in this order: op_random_bytes, op_hash, op_hmac, then op_spawn_sync and op_spawn (asynchronous),
// then the pipe, terminal and streaming-child ops, then op_signal_watch and op_process_kill.
#pragma once

#include "zelk/op.h"

namespace zelk::api::sys {

void register_crypto_ops(Extension& ext);
void register_spawn_ops(Extension& ext);
void register_pipe_ops(Extension& ext);
void register_signal_ops(Extension& ext);
// Asymmetric keys and HKDF (pkey_ops.cc), registered after the crypto ops.
void register_pkey_ops(Extension& ext);

}  // namespace zelk::api::sys
