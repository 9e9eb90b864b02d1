// OpenSSL's libcrypto, loaded on first use.
//
// Linked normally, libcrypto is mapped and relocated at every start (about 1.4 MB of resident memory)
// although most programs never hash anything. It is opened with dlopen the first time a crypto op runs,
// and its functions are called through a table: `libcrypto()->EVP_sha256()`.
#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <string>

namespace zelk::api::sys {

#define ZELK_LIBCRYPTO_FUNCTIONS(X)                                                                        \
  X(EVP_md5) X(EVP_sha1) X(EVP_sha256) X(EVP_sha384) X(EVP_sha512) X(EVP_Digest) X(HMAC) X(RAND_bytes)    \
  X(EVP_get_digestbyname) X(PKCS5_PBKDF2_HMAC) X(EVP_PBE_scrypt) X(EVP_get_cipherbyname)                \
  X(EVP_CIPHER_CTX_new) X(EVP_CIPHER_CTX_free) X(EVP_CipherInit_ex) X(EVP_CipherUpdate)                 \
  X(EVP_CipherFinal_ex) X(EVP_CIPHER_CTX_ctrl) X(EVP_CIPHER_CTX_set_padding) X(EVP_CIPHER_get_key_length) \
  X(EVP_CIPHER_get_iv_length) X(EVP_CIPHER_get_mode) X(EVP_CIPHER_get_block_size) X(ERR_clear_error)      \
  X(ERR_get_error) X(ERR_error_string_n)

struct LibCrypto {
#define ZELK_LIBCRYPTO_MEMBER(name) decltype(&::name) name;
  ZELK_LIBCRYPTO_FUNCTIONS(ZELK_LIBCRYPTO_MEMBER)
#undef ZELK_LIBCRYPTO_MEMBER
};

// The table, loading libcrypto on the first call (thread-safe); nullptr when it cannot be loaded, and
// libcrypto_error() says why.
const LibCrypto* libcrypto();
std::string libcrypto_error();

}  // namespace zelk::api::sys
