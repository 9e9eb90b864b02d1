// The hashing and random-value ops of the sys family: op_random_bytes, op_hash, op_hmac.
#pragma once

#include <openssl/evp.h>

#include <string_view>

#include "zelk/op.h"

namespace zelk::api::sys {

// The digest for one of the five supported names ("md5", "sha1", "sha256", "sha384", "sha512"); null for
// any other name.
const EVP_MD* digest_for(std::string_view name);

OpResult op_random_bytes(OpState&, OpArgs args);
OpResult op_hash(OpState&, OpArgs args);
OpResult op_hmac(OpState&, OpArgs args);

}  // namespace zelk::api::sys
