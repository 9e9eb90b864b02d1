// OpenSSL's libcrypto, loaded on first use.
//
// Linked normally, libcrypto is mapped and relocated at every start (about 1.4 MB of resident memory)
// although most programs never hash anything. It is opened with dlopen the first time a hashing or
// random-value op runs, and its few functions are called through a table. Include this header instead of
// the OpenSSL headers: the names below become calls through the table.
#pragma once

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <string>

namespace zelk::api::sys {

struct LibCrypto {
  decltype(&::EVP_md5) md5;
  decltype(&::EVP_sha1) sha1;
  decltype(&::EVP_sha256) sha256;
  decltype(&::EVP_sha384) sha384;
  decltype(&::EVP_sha512) sha512;
  decltype(&::EVP_Digest) digest;
  decltype(&::HMAC) hmac;
  decltype(&::RAND_bytes) rand_bytes;
};

// The table, loading libcrypto on the first call (thread-safe); nullptr when it cannot be loaded, and
// libcrypto_error() says why.
const LibCrypto* libcrypto();
std::string libcrypto_error();

}  // namespace zelk::api::sys

#ifndef ZELK_LIBCRYPTO_DL_IMPLEMENTATION
#define EVP_md5(...) (::zelk::api::sys::libcrypto()->md5(__VA_ARGS__))
#define EVP_sha1(...) (::zelk::api::sys::libcrypto()->sha1(__VA_ARGS__))
#define EVP_sha256(...) (::zelk::api::sys::libcrypto()->sha256(__VA_ARGS__))
#define EVP_sha384(...) (::zelk::api::sys::libcrypto()->sha384(__VA_ARGS__))
#define EVP_sha512(...) (::zelk::api::sys::libcrypto()->sha512(__VA_ARGS__))
#define EVP_Digest(...) (::zelk::api::sys::libcrypto()->digest(__VA_ARGS__))
#define HMAC(...) (::zelk::api::sys::libcrypto()->hmac(__VA_ARGS__))
#define RAND_bytes(...) (::zelk::api::sys::libcrypto()->rand_bytes(__VA_ARGS__))
#endif
