// Digests, keyed digests, key derivation, symmetric ciphers and random bytes on OpenSSL's libcrypto.
#include "api/sys/crypto_ops.h"

#include "api/sys/libcrypto_dl.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <unordered_map>

#include "api/sys/sys_families.h"

namespace zelk::api::sys {

namespace {

// Shorthand for the loaded library table. Every op checks libcrypto() before dereferencing it,
// except the cipher update, final and ctrl ops; those first need a slot, and a slot exists only
// after op_cipher_new passed that check.
const LibCrypto* C() { return libcrypto(); }
OpError openssl_error(std::string_view fallback);

OpResult op_cipher_new(OpState&, OpArgs args);
OpResult op_cipher_update(OpState&, OpArgs args);
OpResult op_cipher_final(OpState&, OpArgs args);
OpResult op_cipher_ctrl(OpState&, OpArgs args);

// Ops registered in one batch by register_crypto_ops; op_pbkdf2 and op_scrypt are left out here
// because they are added separately, each with an async twin.
constexpr OpDecl kOps[] = {
    {"op_random_bytes", op_random_bytes}, {"op_hash", op_hash},
    {"op_hmac", op_hmac},                 {"op_cipher_new", op_cipher_new},
    {"op_cipher_update", op_cipher_update}, {"op_cipher_final", op_cipher_final},
    {"op_cipher_ctrl", op_cipher_ctrl},
};

// The bytes of a string-or-bytes argument, viewed in place: digests of large buffers spend most of their
// time copying, so the argument is not copied again here.
std::expected<std::span<const std::uint8_t>, OpError> data_arg(OpArgs args, std::size_t i, std::string_view name) {
  // The returned span points into the argument's own storage, so it is valid only while args is
  // alive; every caller uses it within the same op call.
  const OpValue& v = arg_at(args, i);
  if (v.is_bytes()) return std::span<const std::uint8_t>(v.bytes());
  if (v.is_json() && v.json().is_string()) {
    const std::string& s = v.json().as_string();
    return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  return std::unexpected(OpError::invalid_arg_type(name, "string or Uint8Array"));
}

}  // namespace

// Returned by every op that finds libcrypto() null after its arguments are validated, so argument
// type errors are reported first even when the library is missing.
OpError crypto_unavailable() {
  return std::move(OpError::make("Error", "hashing and random values are not available: " + libcrypto_error()))
      .with_code("ERR_NOT_SUPPORTED");
}

// Null when the library is not loaded. Common names are matched directly; any other name is looked
// up by libcrypto after being copied into a std::string, which gives the NUL-terminated string the
// lookup needs.
const EVP_MD* digest_for(std::string_view name) {
  if (!libcrypto()) return nullptr;
  if (name == "md5") return C()->EVP_md5();
  if (name == "sha1") return C()->EVP_sha1();
  if (name == "sha256") return C()->EVP_sha256();
  if (name == "sha384") return C()->EVP_sha384();
  if (name == "sha512") return C()->EVP_sha512();
  // Any other name libcrypto knows (sha224, sha3-256, sha512-256, ripemd160, ...), as Node accepts them.
  std::string z(name);
  return C()->EVP_get_digestbyname(z.c_str());
}

OpResult op_random_bytes(OpState&, OpArgs args) {
  // number_arg rejects non-numbers such as null or "8"; to_unsigned then turns the double into a
  // count (the tests show 3.9 becoming 3 and -5 becoming 0).
  auto size = number_arg(args, 0, "size");
  if (!size) return std::unexpected(size.error());
  // A size that cannot be allocated (possible through randomFillSync, which sets no limit) is reported as
  // a RangeError instead of ending the process.
  std::uint64_t n = to_unsigned(*size);
  // Requests above eight times the int maximum are refused before any allocation is attempted;
  // smaller requests that still cannot be allocated are caught by the bad_alloc handler below.
  if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) * 8) {
    return std::unexpected(OpError::make("RangeError", "Array buffer allocation failed"));
  }
  Bytes out;
  try {
    out.resize(n);
  } catch (const std::bad_alloc&) {
    return std::unexpected(OpError::make("RangeError", "Array buffer allocation failed"));
  }
  if (!libcrypto()) return std::unexpected(crypto_unavailable());
  // RAND_bytes takes an int count, so large requests are filled in slices.
  std::size_t done = 0;
  while (done < out.size()) {
    // Slices are at most 1 GiB (1u << 30), which fits in an int; a 3 GiB request is filled by
    // three calls at offsets 0, 1 GiB and 2 GiB.
    std::size_t chunk = std::min<std::size_t>(out.size() - done, 1u << 30);
    if (C()->RAND_bytes(out.data() + done, static_cast<int>(chunk)) != 1) {
      return std::unexpected(OpError::make("Error", "The random source failed"));
    }
    done += chunk;
  }
  return OpValue(std::move(out));
}

OpResult op_hash(OpState&, OpArgs args) {
  auto name = string_arg(args, 0, "algorithm");
  if (!name) return std::unexpected(name.error());
  auto data = data_arg(args, 1, "data");
  if (!data) return std::unexpected(data.error());
  if (!libcrypto()) return std::unexpected(crypto_unavailable());
  const EVP_MD* md = digest_for(*name);
  if (!md) return std::unexpected(OpError::make("Error", "Digest method not supported"));
  // The buffer is sized for the largest digest and trimmed to the written length, so sha256
  // returns 32 bytes and sha512 returns 64.
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  if (C()->EVP_Digest(data->data(), data->size(), out.data(), &len, md, nullptr) != 1) {
    // A name libcrypto knows but whose provider is not loaded (whirlpool, md4) fails here.
    return std::unexpected(openssl_error("Digest failed"));
  }
  out.resize(len);
  return OpValue(std::move(out));
}

// Same argument order and checks as op_hash, plus a key. An unknown digest here carries the code
// ERR_CRYPTO_INVALID_DIGEST, while op_hash reports it with no code.
OpResult op_hmac(OpState&, OpArgs args) {
  auto name = string_arg(args, 0, "algorithm");
  if (!name) return std::unexpected(name.error());
  auto key = data_arg(args, 1, "key");
  if (!key) return std::unexpected(key.error());
  auto data = data_arg(args, 2, "data");
  if (!data) return std::unexpected(data.error());
  if (!libcrypto()) return std::unexpected(crypto_unavailable());
  const EVP_MD* md = digest_for(*name);
  if (!md) {
    return std::unexpected(OpError::make("Error", "Invalid digest: " + *name).with_code("ERR_CRYPTO_INVALID_DIGEST"));
  }
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  // HMAC wants a non-null key pointer even for an empty key.
  static const unsigned char kEmpty = 0;
  const unsigned char* key_ptr = key->empty() ? &kEmpty : key->data();
  if (!C()->HMAC(md, key_ptr, static_cast<int>(key->size()), data->data(), data->size(), out.data(), &len)) {
    return std::unexpected(OpError::make("Error", "HMAC failed"));
  }
  out.resize(len);
  return OpValue(std::move(out));
}

namespace {

// libcrypto's last error as Node reports it: "error:1C800064:Provider routines::bad decrypt" with the code
// ERR_OSSL_BAD_DECRYPT.
OpError openssl_error(std::string_view fallback) {
  // ERR_get_error pops the earliest queued error; the rest of the queue is cleared so a later op
  // does not report a stale entry.
  unsigned long e = C()->ERR_get_error();
  C()->ERR_clear_error();
  if (e == 0) return OpError::make("Error", std::string(fallback));
  char buf[256];
  C()->ERR_error_string_n(e, buf, sizeof buf);
  std::string msg(buf);
  // The reason is the text after the last colon; in the example above that is "bad decrypt".
  std::string reason = msg.substr(msg.rfind(':') + 1);
  // Node prefixes the reason with the library's short name for the libraries it knows (not the provider's).
  std::string code = "ERR_OSSL_";
  // Libraries not listed get no prefix. The provider error in the example above falls to the
  // default, so its code is ERR_OSSL_ plus the reason.
  switch (ERR_GET_LIB(e)) {
    case ERR_LIB_EVP: code += "EVP_"; break;
    case ERR_LIB_RSA: code += "RSA_"; break;
    case ERR_LIB_EC: code += "EC_"; break;
    case ERR_LIB_PEM: code += "PEM_"; break;
    case ERR_LIB_ASN1: code += "ASN1_"; break;
    case ERR_LIB_X509: code += "X509_"; break;
    case ERR_LIB_BN: code += "BN_"; break;
    case ERR_LIB_KDF: code += "KDF_"; break;
    case ERR_LIB_RAND: code += "RAND_"; break;
    case ERR_LIB_CRYPTO: code += "CRYPTO_"; break;
    default: break;
  }
  // Spaces become underscores and letters are upper-cased, so "bad decrypt" adds BAD_DECRYPT to
  // the code.
  for (char c : reason) code += c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::move(OpError::make("Error", msg)).with_code(code).with_prop("reason", Json(reason));
}

// A numeric argument converted with to_unsigned; used for ids, lengths, iterations and scrypt
// parameters.
std::expected<std::uint64_t, OpError> count_arg(OpArgs args, std::size_t i, std::string_view name) {
  auto n = number_arg(args, i, name);
  if (!n) return std::unexpected(n.error());
  return to_unsigned(*n);
}

// Lets unique_ptr free a cipher context through the loaded library instead of a linked symbol.
struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { C()->EVP_CIPHER_CTX_free(ctx); }
};

struct CipherSlot {
  std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> ctx;
  // Set by op_cipher_new for GCM, CCM and OCB modes. op_cipher_final uses it to report a failed
  // authentication with a fixed message instead of the library's error.
  bool aead = false;
};

// The open cipher contexts of a runtime by id; a context is freed by its final call or an explicit free.
struct CipherTable {
  // Slots are held by shared_ptr so an op that fetched one keeps it alive even if "free" erases
  // the entry during that call.
  std::unordered_map<std::uint64_t, std::shared_ptr<CipherSlot>> slots;
  // Ids start at 1 and only increase, so an erased id is never handed out again.
  std::uint64_t next = 1;
};

// The table is created in the OpState on first use and then shared by all cipher ops of that
// state.
CipherTable& cipher_table(OpState& state) {
  if (CipherTable* t = state.try_get<CipherTable>()) return *t;
  return state.put(CipherTable{});
}

// Reads the id from argument 0. An id that is unknown or already freed gives "cipher context is
// closed".
std::expected<std::shared_ptr<CipherSlot>, OpError> cipher_slot(OpState& state, OpArgs args) {
  auto id = count_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  auto& t = cipher_table(state);
  auto it = t.slots.find(*id);
  if (it == t.slots.end()) return std::unexpected(OpError::make("Error", "cipher context is closed"));
  return it->second;
}

OpError coded(std::string cls, std::string message, std::string code) {
  return std::move(OpError::make(std::move(cls), std::move(message))).with_code(std::move(code));
}

// (name, key, iv or undefined, decrypt, authTagLength) -> id
OpResult op_cipher_new(OpState& state, OpArgs args) {
  auto name = string_arg(args, 0, "cipher");
  if (!name) return std::unexpected(name.error());
  auto key = data_arg(args, 1, "key");
  if (!key) return std::unexpected(key.error());
  // Undefined means no IV was given. An empty buffer counts as given, so it passes for a mode that
  // takes no IV.
  const bool has_iv = !arg_at(args, 2).is_undefined();
  std::span<const std::uint8_t> iv;
  if (has_iv) {
    auto v = data_arg(args, 2, "iv");
    if (!v) return std::unexpected(v.error());
    iv = *v;
  }
  // Argument 3 true means decrypt, which libcrypto encodes as 0; false or absent means encrypt
  // (1).
  const int enc = bool_arg(args, 3) ? 0 : 1;
  if (!libcrypto()) return std::unexpected(crypto_unavailable());
  const EVP_CIPHER* cipher = C()->EVP_get_cipherbyname(name->c_str());
  if (!cipher) return std::unexpected(coded("Error", "Unknown cipher", "ERR_CRYPTO_UNKNOWN_CIPHER"));
  const int mode = C()->EVP_CIPHER_get_mode(cipher);
  const bool aead = mode == EVP_CIPH_GCM_MODE || mode == EVP_CIPH_CCM_MODE || mode == EVP_CIPH_OCB_MODE;
  const int want_iv = C()->EVP_CIPHER_get_iv_length(cipher);
  // AEAD modes need a non-empty IV of any length. A mode with no IV (want_iv 0) rejects a
  // non-empty one. Other modes need the exact length, e.g. 16 bytes for aes-128-cbc.
  if (aead ? (!has_iv || iv.empty()) : (want_iv == 0 ? has_iv && !iv.empty() : iv.size() != static_cast<std::size_t>(want_iv))) {
    return std::unexpected(coded("TypeError", "Invalid initialization vector", "ERR_CRYPTO_INVALID_IV"));
  }
  if (key->size() != static_cast<std::size_t>(C()->EVP_CIPHER_get_key_length(cipher))) {
    return std::unexpected(coded("RangeError", "Invalid key length", "ERR_CRYPTO_INVALID_KEYLEN"));
  }
  auto slot = std::make_shared<CipherSlot>();
  slot->ctx.reset(C()->EVP_CIPHER_CTX_new());
  slot->aead = aead;
  EVP_CIPHER_CTX* ctx = slot->ctx.get();
  // Initialisation is split in two: the cipher is set first without key or IV, so an AEAD IV
  // length can be changed before the key and IV are applied below.
  if (!ctx || C()->EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, enc) != 1) {
    return std::unexpected(openssl_error("cipher initialisation failed"));
  }
  // Only needed when the AEAD IV differs from the cipher's default length, e.g. a 16-byte IV for a
  // GCM cipher whose default is 12.
  if (aead && iv.size() != static_cast<std::size_t>(want_iv) &&
      C()->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1) {
    // The library error is dropped so it cannot surface in a later openssl_error call; the caller
    // gets the fixed IV error.
    C()->ERR_clear_error();
    return std::unexpected(coded("TypeError", "Invalid initialization vector", "ERR_CRYPTO_INVALID_IV"));
  }
  if (C()->EVP_CipherInit_ex(ctx, nullptr, nullptr, key->data(), iv.empty() ? nullptr : iv.data(), enc) != 1) {
    return std::unexpected(openssl_error("cipher initialisation failed"));
  }
  auto& t = cipher_table(state);
  // The id goes back to the script as a double; the update, final and ctrl ops read it back with
  // count_arg.
  std::uint64_t id = t.next++;
  t.slots.emplace(id, std::move(slot));
  return OpValue(static_cast<double>(id));
}

// (id, data) -> bytes
OpResult op_cipher_update(OpState& state, OpArgs args) {
  auto slot = cipher_slot(state, args);
  if (!slot) return std::unexpected(slot.error());
  auto data = data_arg(args, 1, "data");
  if (!data) return std::unexpected(data.error());
  // Room for one extra block, because an update can flush a block buffered by an earlier call
  // along with the new input.
  Bytes out(data->size() + EVP_MAX_BLOCK_LENGTH);
  int len = 0;
  // Keeps the input length plus one block within int, since CipherUpdate takes int lengths.
  if (data->size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - EVP_MAX_BLOCK_LENGTH)) {
    return std::unexpected(OpError::make("RangeError", "data is too large"));
  }
  // Gives CipherUpdate a non-null input pointer when the data is empty.
  static const unsigned char kNone = 0;
  if (C()->EVP_CipherUpdate((*slot)->ctx.get(), out.data(), &len, data->empty() ? &kNone : data->data(),
                            static_cast<int>(data->size())) != 1) {
    return std::unexpected(openssl_error("Trying to add data in unsupported state"));
  }
  out.resize(static_cast<std::size_t>(len));
  return OpValue(std::move(out));
}

// (id) -> bytes; the context stays open for getAuthTag until op_cipher_ctrl "free".
OpResult op_cipher_final(OpState& state, OpArgs args) {
  auto slot = cipher_slot(state, args);
  if (!slot) return std::unexpected(slot.error());
  // Final output is at most one block, which holds the padded remainder of a block cipher.
  Bytes out(EVP_MAX_BLOCK_LENGTH);
  int len = 0;
  if (C()->EVP_CipherFinal_ex((*slot)->ctx.get(), out.data(), &len) != 1) {
    // For AEAD ciphers a failed final usually means the tag did not match on decrypt. The error
    // queue is cleared and a fixed message is returned.
    if ((*slot)->aead) {
      C()->ERR_clear_error();
      return std::unexpected(OpError::make("Error", "Unsupported state or unable to authenticate data"));
    }
    return std::unexpected(openssl_error("Unsupported state"));
  }
  out.resize(static_cast<std::size_t>(len));
  return OpValue(std::move(out));
}

// (id, what, value): "aad" bytes, "padding" bool, "set_tag" bytes, "get_tag" length, "free".
OpResult op_cipher_ctrl(OpState& state, OpArgs args) {
  // The slot is looked up before the action name is read, so a closed id fails the same way for
  // every action.
  auto slot = cipher_slot(state, args);
  if (!slot) return std::unexpected(slot.error());
  auto what = string_arg(args, 1, "what");
  if (!what) return std::unexpected(what.error());
  EVP_CIPHER_CTX* ctx = (*slot)->ctx.get();
  // Erasing drops the table's reference; the context is freed once the local slot copy goes out of
  // scope at return.
  if (*what == "free") {
    // The id was already validated by cipher_slot, so it holds a value here.
    auto id = count_arg(args, 0, "id");
    cipher_table(state).slots.erase(*id);
    return OpValue();
  }
  if (*what == "padding") {
    C()->EVP_CIPHER_CTX_set_padding(ctx, bool_arg(args, 2) ? 1 : 0);
    return OpValue();
  }
  if (*what == "aad") {
    auto data = data_arg(args, 2, "buffer");
    if (!data) return std::unexpected(data.error());
    int len = 0;
    // A null output pointer makes CipherUpdate take the data as additional authenticated data
    // instead of text to encrypt.
    if (C()->EVP_CipherUpdate(ctx, nullptr, &len, data->data(), static_cast<int>(data->size())) != 1) {
      C()->ERR_clear_error();
      return std::unexpected(OpError::make("Error", "Invalid state for operation setAAD"));
    }
    return OpValue();
  }
  if (*what == "set_tag") {
    auto tag = data_arg(args, 2, "buffer");
    if (!tag) return std::unexpected(tag.error());
    // The tag is copied because the ctrl call takes a non-const pointer, while the argument is
    // only viewed.
    Bytes copy(tag->begin(), tag->end());
    if (C()->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, static_cast<int>(copy.size()), copy.data()) != 1) {
      C()->ERR_clear_error();
      return std::unexpected(coded("TypeError", "Invalid authentication tag length: " + std::to_string(copy.size()),
                                   "ERR_CRYPTO_INVALID_AUTH_TAG"));
    }
    return OpValue();
  }
  if (*what == "get_tag") {
    auto n = count_arg(args, 2, "length");
    if (!n) return std::unexpected(n.error());
    // The requested length is capped at 16, so a request for 32 reads a 16-byte tag.
    Bytes tag(static_cast<std::size_t>(std::min<std::uint64_t>(*n, 16)));
    if (C()->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, static_cast<int>(tag.size()), tag.data()) != 1) {
      C()->ERR_clear_error();
      return std::unexpected(coded("Error", "Invalid state for operation getAuthTag", "ERR_CRYPTO_INVALID_STATE"));
    }
    return OpValue(std::move(tag));
  }
  // Reached by any action name other than free, padding, aad, set_tag and get_tag.
  return std::unexpected(OpError::make("TypeError", "unknown cipher control " + *what));
}

}  // namespace

// (password, salt, iterations, keylen, digest) -> bytes
OpResult op_pbkdf2(OpState&, OpArgs args) {
  auto password = data_arg(args, 0, "password");
  if (!password) return std::unexpected(password.error());
  auto salt = data_arg(args, 1, "salt");
  if (!salt) return std::unexpected(salt.error());
  auto iterations = count_arg(args, 2, "iterations");
  if (!iterations) return std::unexpected(iterations.error());
  auto keylen = count_arg(args, 3, "keylen");
  if (!keylen) return std::unexpected(keylen.error());
  auto name = string_arg(args, 4, "digest");
  if (!name) return std::unexpected(name.error());
  if (!libcrypto()) return std::unexpected(crypto_unavailable());
  const EVP_MD* md = digest_for(*name);
  // Unlike op_hmac, an unknown digest here is a TypeError.
  if (!md) return std::unexpected(coded("TypeError", "Invalid digest: " + *name, "ERR_CRYPTO_INVALID_DIGEST"));
  Bytes out(static_cast<std::size_t>(*keylen));
  static const char kNone = 0;
  // A zero keylen returns an empty result without calling libcrypto.
  if (out.empty()) return OpValue(std::move(out));
  // An empty password gets a non-null pointer. Iterations, lengths and key size are narrowed to
  // int for the library call.
  if (C()->PKCS5_PBKDF2_HMAC(password->empty() ? &kNone : reinterpret_cast<const char*>(password->data()),
                             static_cast<int>(password->size()), salt->data(), static_cast<int>(salt->size()),
                             static_cast<int>(*iterations), md, static_cast<int>(out.size()), out.data()) != 1) {
    return std::unexpected(openssl_error("PBKDF2 failed"));
  }
  return OpValue(std::move(out));
}

// (password, salt, keylen, N, r, p, maxmem) -> bytes
OpResult op_scrypt(OpState&, OpArgs args) {
  auto password = data_arg(args, 0, "password");
  if (!password) return std::unexpected(password.error());
  auto salt = data_arg(args, 1, "salt");
  if (!salt) return std::unexpected(salt.error());
  std::uint64_t v[5];
  const char* names[5] = {"keylen", "N", "r", "p", "maxmem"};
  // Reads keylen, N, r, p and maxmem from arguments 2 to 6, in that order, stopping at the first
  // bad one.
  for (int i = 0; i < 5; i++) {
    auto n = count_arg(args, 2 + i, names[i]);
    if (!n) return std::unexpected(n.error());
    v[i] = *n;
  }
  if (!libcrypto()) return std::unexpected(crypto_unavailable());
  Bytes out(static_cast<std::size_t>(v[0]));
  static const char kNone = 0;
  // An empty password or salt is passed as a non-null pointer; an empty output is passed as null
  // with length zero.
  if (C()->EVP_PBE_scrypt(password->empty() ? &kNone : reinterpret_cast<const char*>(password->data()),
                          password->size(), salt->empty() ? reinterpret_cast<const unsigned char*>(&kNone) : salt->data(),
                          salt->size(), v[1], v[2], v[3], v[4], out.empty() ? nullptr : out.data(), out.size()) != 1) {
    // Any library failure, including parameters it rejects, is reported as a RangeError carrying
    // the library's message.
    OpError e = openssl_error("scrypt failed");
    return std::unexpected(coded("RangeError", "Invalid scrypt params: " + e.message, "ERR_CRYPTO_INVALID_SCRYPT_PARAMS"));
  }
  return OpValue(std::move(out));
}

void register_crypto_ops(Extension& ext) {
  ext.add_ops(kOps);
  // Key derivation ops are registered with an async twin; the ops in kOps are registered only in
  // the form listed there.
  ext.add_op_with_async_twin("op_pbkdf2", op_pbkdf2);
  ext.add_op_with_async_twin("op_scrypt", op_scrypt);
  register_pkey_ops(ext);
}

}  // namespace zelk::api::sys
