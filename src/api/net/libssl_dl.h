// OpenSSL's libssl (and the libcrypto functions TLS needs), loaded on first use.
//
// Like libcrypto for hashing, libssl is opened with dlopen the first time a TLS socket or secure context is
// made, so programs that never speak TLS do not map it. Functions are called through the table:
// `ssl_api()->SSL_read(...)`.
#pragma once

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <string>

namespace zelk::api::net {

#define ZELK_SSL_FUNCTIONS(X)                                                                              \
  X(TLS_method) X(SSL_CTX_new) X(SSL_CTX_free) X(SSL_CTX_ctrl) X(SSL_CTX_use_certificate)                 \
  X(SSL_CTX_use_PrivateKey) X(SSL_CTX_check_private_key) X(SSL_CTX_get_cert_store)                      \
  X(SSL_CTX_set_default_verify_paths) X(SSL_CTX_set_verify) X(SSL_CTX_set_alpn_protos)                   \
  X(SSL_CTX_set_alpn_select_cb) X(SSL_select_next_proto) X(SSL_CTX_set_cipher_list) X(SSL_new) X(SSL_free) \
  X(SSL_set_bio) X(SSL_set_connect_state) X(SSL_set_accept_state) X(SSL_do_handshake) X(SSL_read)         \
  X(SSL_write) X(SSL_get_error) X(SSL_shutdown) X(SSL_ctrl) X(SSL_get0_alpn_selected)                     \
  X(SSL_get_verify_result) X(SSL_get1_peer_certificate) X(SSL_get_version) X(SSL_get_current_cipher)      \
  X(SSL_CIPHER_get_name) X(SSL_get_servername) X(SSL_set_verify) X(SSL_is_init_finished)                  \
  X(BIO_new) X(BIO_s_mem) X(BIO_read) X(BIO_write) X(BIO_ctrl) X(BIO_free) X(BIO_new_mem_buf)             \
  X(PEM_read_bio_X509) X(PEM_read_bio_PrivateKey) X(X509_free) X(EVP_PKEY_free) X(X509_STORE_add_cert)     \
  X(X509_STORE_load_file) X(X509_check_host) X(X509_check_ip_asc) X(X509_verify_cert_error_string)        \
  X(X509_get_subject_name) X(X509_get_issuer_name) X(X509_NAME_entry_count) X(X509_NAME_get_entry)        \
  X(X509_NAME_ENTRY_get_object) X(X509_NAME_ENTRY_get_data) X(OBJ_obj2nid) X(OBJ_nid2sn)                 \
  X(ASN1_STRING_get0_data) X(ASN1_STRING_length) X(X509_get_ext_by_NID) X(X509_get_ext)                  \
  X(X509V3_EXT_print) X(X509_get0_notBefore) X(X509_get0_notAfter) X(ASN1_TIME_print) X(X509_digest)      \
  X(EVP_sha256) X(EVP_sha1) X(ERR_get_error)                  \
  X(ERR_error_string_n) X(ERR_clear_error) X(ERR_peek_last_error) X(i2d_X509) X(CRYPTO_free)

struct SslApi {
#define ZELK_SSL_MEMBER(name) decltype(&::name) name;
  ZELK_SSL_FUNCTIONS(ZELK_SSL_MEMBER)
#undef ZELK_SSL_MEMBER
};

// The table, loading libssl on the first call (thread-safe); nullptr when it cannot be loaded, and
// ssl_load_error() says why.
const SslApi* ssl_api();
std::string ssl_load_error();

}  // namespace zelk::api::net
