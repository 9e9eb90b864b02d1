// The hashing and random-value ops of the sys family: op_random_bytes, op_hash, op_hmac, op_pbkdf2,
// op_scrypt and the op_cipher_* family.
#pragma once

#include <openssl/evp.h>

#include <string_view>

#include "zelk/op.h"

namespace zelk::api::sys {

// The digest for a name libcrypto knows ("sha256", "sha3-256", "sha512-256", ...); null for any other.
const EVP_MD* digest_for(std::string_view name);

OpResult op_random_bytes(OpState&, OpArgs args);
OpResult op_hash(OpState&, OpArgs args);
OpResult op_hmac(OpState&, OpArgs args);
OpResult op_pbkdf2(OpState&, OpArgs args);
OpResult op_scrypt(OpState&, OpArgs args);

}  // namespace zelk::api::sys
