// Asymmetric keys and HKDF for Web Crypto on OpenSSL's libcrypto (opened with dlopen on first use, like
// the rest of the crypto ops). Keys cross into JavaScript as DER bytes: PKCS#8 for private keys,
// SubjectPublicKeyInfo for public ones; JavaScript converts raw and JWK forms to and from these.
#include <dlfcn.h>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstring>
#include <mutex>
#include <span>
#include <string>

#include "api/sys/crypto_ops.h"
#include "api/sys/libcrypto_dl.h"
#include "api/sys/sys_families.h"

namespace zelk::api::sys {

namespace {

// The libcrypto functions these ops need beyond the shared LibCrypto table; each name becomes a
// PkeyFns member below and is looked up under the same name.
#define ZELK_PKEY_FUNCTIONS(X)                                                                              \
  X(EVP_PKEY_free) X(d2i_AutoPrivateKey) X(d2i_PUBKEY) X(i2d_PUBKEY) X(EVP_PKEY2PKCS8)                     \
  X(i2d_PKCS8_PRIV_KEY_INFO) X(PKCS8_PRIV_KEY_INFO_free) X(EVP_PKEY_CTX_new_from_name) X(EVP_PKEY_CTX_free) \
  X(EVP_PKEY_keygen_init) X(EVP_PKEY_generate) X(EVP_PKEY_CTX_set_rsa_keygen_bits)                        \
  X(EVP_PKEY_CTX_set1_rsa_keygen_pubexp) X(EVP_PKEY_CTX_set_group_name) X(BN_bin2bn) X(BN_free)             \
  X(EVP_MD_CTX_new) X(EVP_MD_CTX_free) X(EVP_DigestSignInit) X(EVP_DigestSign) X(EVP_DigestVerifyInit)     \
  X(EVP_DigestVerify) X(EVP_PKEY_get_base_id) X(EVP_PKEY_get_bits) X(EVP_PKEY_get_group_name)               \
  X(EVP_PKEY_CTX_new_id) X(EVP_PKEY_derive_init) X(EVP_PKEY_CTX_set_hkdf_md) X(EVP_PKEY_CTX_set1_hkdf_salt) \
  X(EVP_PKEY_CTX_set1_hkdf_key) X(EVP_PKEY_CTX_add1_hkdf_info) X(EVP_PKEY_derive) X(ERR_clear_error) X(CRYPTO_free) \
  X(CRYPTO_malloc) X(EVP_PKEY_CTX_set_rsa_padding) X(EVP_PKEY_CTX_set_rsa_pss_saltlen) X(EVP_PKEY_CTX_new)       \
  X(EVP_PKEY_encrypt_init) X(EVP_PKEY_encrypt) X(EVP_PKEY_decrypt_init) X(EVP_PKEY_decrypt)                   \
  X(EVP_PKEY_CTX_set_rsa_oaep_md) X(EVP_PKEY_CTX_set0_rsa_oaep_label) X(EVP_PKEY_derive_set_peer)

// Pointers typed from the OpenSSL declarations through decltype, so every call through a member is
// checked against the real signature.
struct PkeyFns {
#define ZELK_PKEY_MEMBER(name) decltype(&::name) name;
  ZELK_PKEY_FUNCTIONS(ZELK_PKEY_MEMBER)
#undef ZELK_PKEY_MEMBER
};

std::once_flag pkey_once;
PkeyFns fns;
bool pkey_loaded = false;

// Binds the table once per process; std::call_once makes concurrent first callers wait for a
// single loader. The shared libcrypto() load runs first, so a missing library leaves its reason
// for unavailable(), and this second dlopen of the same soname gets another handle to the already
// mapped library. A single missing symbol leaves pkey_loaded false, and each op then returns
// unavailable() instead of calling a null pointer.
const PkeyFns* P() {
  std::call_once(pkey_once, [] {
    if (!libcrypto()) return;
    void* lib = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    bool ok = true;
#define ZELK_PKEY_BIND(name) \
  ok = ok && (fns.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name))) != nullptr;
    ZELK_PKEY_FUNCTIONS(ZELK_PKEY_BIND)
#undef ZELK_PKEY_BIND
    pkey_loaded = ok;
  });
  return pkey_loaded ? &fns : nullptr;
}

// The error each op returns when P() is null, with libcrypto_error()'s text appended to the
// message.
OpError unavailable() {
  return std::move(OpError::make("Error", "asymmetric keys are not available: " + libcrypto_error()))
      .with_code("ERR_NOT_SUPPORTED");
}

// Failures reach JavaScript as plain errors; the Web Crypto layer turns them into DOMExceptions.
OpError failed(std::string what) {
  // Empties libcrypto's error queue so entries left by the failed call are not reported by a later
  // operation.
  P()->ERR_clear_error();
  return std::move(OpError::make("Error", std::move(what))).with_code("ERR_CRYPTO_OPERATION_FAILED");
}

// Owns one EVP_PKEY and frees it on scope exit, so each early return in an op releases the parsed
// key. Copying is deleted so no two Keys free the same pointer. The destructor calls through P(),
// so a Key holding a key is only made after P() has been checked.
struct Key {
  EVP_PKEY* k = nullptr;
  Key() = default;
  explicit Key(EVP_PKEY* p) : k(p) {}
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (k) P()->EVP_PKEY_free(k);
  }
};

// Views a Uint8Array argument as bytes; any other kind of value is an invalid-argument-type error
// naming the parameter.
std::expected<std::span<const std::uint8_t>, OpError> bytes_view(OpArgs args, std::size_t i, std::string_view name) {
  const OpValue& v = arg_at(args, i);
  if (v.is_bytes()) return std::span<const std::uint8_t>(v.bytes());
  return std::unexpected(OpError::invalid_arg_type(name, "Uint8Array"));
}

// Decodes a DER private key, with libcrypto detecting the algorithm. d2i advances p past what it
// consumed, so p short of the end means trailing bytes, and the key is then freed and null
// returned. Example: 121 bytes holding a 118-byte key leave p at offset 118, not 121, so the
// result is null.
EVP_PKEY* parse_private(std::span<const std::uint8_t> der) {
  const unsigned char* p = der.data();
  EVP_PKEY* k = P()->d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(der.size()));
  if (k && p != der.data() + der.size()) {
    P()->EVP_PKEY_free(k);
    return nullptr;
  }
  return k;
}

// As parse_private, for SubjectPublicKeyInfo DER: the whole buffer must be exactly one key, or the
// result is null.
EVP_PKEY* parse_public(std::span<const std::uint8_t> der) {
  const unsigned char* p = der.data();
  EVP_PKEY* k = P()->d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size()));
  if (k && p != der.data() + der.size()) {
    P()->EVP_PKEY_free(k);
    return nullptr;
  }
  return k;
}

// With out null, i2d_PUBKEY allocates the buffer itself; it is copied into Bytes and given back to
// libcrypto's allocator with CRYPTO_free. An empty result stands for failure.
Bytes spki_of(EVP_PKEY* k) {
  unsigned char* out = nullptr;
  int n = P()->i2d_PUBKEY(k, &out);
  if (n <= 0) return {};
  Bytes b(out, out + n);
  P()->CRYPTO_free(out, __FILE__, __LINE__);
  return b;
}

// The key is first converted to a PKCS8_PRIV_KEY_INFO, which is freed as soon as it is encoded;
// the DER buffer is then copied out and freed as in spki_of.
Bytes pkcs8_of(EVP_PKEY* k) {
  PKCS8_PRIV_KEY_INFO* info = P()->EVP_PKEY2PKCS8(k);
  if (!info) return {};
  unsigned char* out = nullptr;
  int n = P()->i2d_PKCS8_PRIV_KEY_INFO(info, &out);
  P()->PKCS8_PRIV_KEY_INFO_free(info);
  if (n <= 0) return {};
  Bytes b(out, out + n);
  P()->CRYPTO_free(out, __FILE__, __LINE__);
  return b;
}

// Maps libcrypto's base key id to the lowercase name JavaScript receives; RSA-PSS keys keep a name
// of their own, and any type not listed reports "other".
std::string type_of(EVP_PKEY* k) {
  switch (P()->EVP_PKEY_get_base_id(k)) {
    case EVP_PKEY_RSA: return "rsa";
    case EVP_PKEY_RSA_PSS: return "rsa-pss";
    case EVP_PKEY_EC: return "ec";
    case EVP_PKEY_ED25519: return "ed25519";
    case EVP_PKEY_ED448: return "ed448";
    case EVP_PKEY_X25519: return "x25519";
    default: return "other";
  }
}

// The description of a key: [type, bits, curve, spki, pkcs8 (private keys; else undefined)].
OpValue describe(EVP_PKEY* k, bool is_private) {
  char group[64] = {0};
  std::size_t len = 0;
  std::string curve;
  // Only EC keys get a curve name, and only when the lookup reports success; len, filled by the
  // call, bounds the copied name. Every other key reports an empty curve.
  if (P()->EVP_PKEY_get_base_id(k) == EVP_PKEY_EC && P()->EVP_PKEY_get_group_name(k, group, sizeof group, &len) == 1) {
    curve.assign(group, len);
  }
  OpValue::List out;
  out.emplace_back(type_of(k));
  out.emplace_back(P()->EVP_PKEY_get_bits(k));
  out.emplace_back(curve);
  out.emplace_back(spki_of(k));
  if (is_private) {
    out.emplace_back(pkcs8_of(k));
  } else {
    // Public descriptions still carry a fifth, empty entry, so positions are the same for both
    // kinds of key.
    out.emplace_back(OpValue());
  }
  return OpValue(std::move(out));
}

// op_pkey_generate(type, options) -> description. type "rsa" ({bits, exponent: bytes}), "ec" ({curve}),
// "ed25519".
OpResult op_pkey_generate(OpState&, OpArgs args) {
  auto type = string_arg(args, 0, "type");
  if (!type) return std::unexpected(type.error());
  Json opts = json_arg(args, 1);
  if (!P()) return std::unexpected(unavailable());
  // Any other type, including ed448 or x25519, is refused before a context is made.
  const char* name = *type == "rsa" ? "RSA" : *type == "ec" ? "EC" : *type == "ed25519" ? "ED25519" : nullptr;
  if (!name) return std::unexpected(failed("unsupported key type " + *type));
  EVP_PKEY_CTX* ctx = P()->EVP_PKEY_CTX_new_from_name(nullptr, name, nullptr);
  // A context that was created but could not start key generation is freed here, since no later
  // step will.
  if (!ctx || P()->EVP_PKEY_keygen_init(ctx) != 1) {
    if (ctx) P()->EVP_PKEY_CTX_free(ctx);
    return std::unexpected(failed("key generation failed"));
  }
  bool ok = true;
  if (*type == "rsa") {
    const Json* bits = opts.find("bits");
    // RSA requires a numeric bits option, truncated to int; a missing or rejected value skips
    // EVP_PKEY_generate and ends in a generation failure.
    ok = bits && bits->is_number() && P()->EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, static_cast<int>(bits->as_double())) == 1;
    const Json* e = opts.find("exponent");
    if (ok && e && e->is_number()) {
      // The public exponent as a big-endian number.
      std::uint64_t v = static_cast<std::uint64_t>(e->as_double());
      // The exponent is written as 8 big-endian bytes, lowest byte last. Example: 65537 (0x10001)
      // gives 00 00 00 00 00 01 00 01; the leading zeros do not change the number BN_bin2bn
      // builds.
      unsigned char be[8];
      for (int i = 7; i >= 0; --i, v >>= 8) be[i] = static_cast<unsigned char>(v & 0xff);
      BIGNUM* bn = P()->BN_bin2bn(be, 8, nullptr);
      ok = bn && P()->EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx, bn) == 1;
      // set1 keeps its own copy of the exponent, so the BIGNUM is freed here whatever the outcome.
      if (bn) P()->BN_free(bn);
    }
  } else if (*type == "ec") {
    const Json* curve = opts.find("curve");
    // EC requires the curve as a libcrypto group name; ed25519 takes no options.
    ok = curve && curve->is_string() && P()->EVP_PKEY_CTX_set_group_name(ctx, curve->as_string().c_str()) == 1;
  }
  EVP_PKEY* k = nullptr;
  if (ok) ok = P()->EVP_PKEY_generate(ctx, &k) == 1;
  // Freed whether or not generation succeeded; the generated key in k is owned separately.
  P()->EVP_PKEY_CTX_free(ctx);
  if (!ok) return std::unexpected(failed("key generation failed"));
  // key frees k when this function returns, after describe has copied the DER encodings out of it.
  Key key(k);
  return describe(k, true);
}

// op_pkey_parse(der, private) -> description, or an error when the bytes are not such a key.
OpResult op_pkey_parse(OpState&, OpArgs args) {
  auto der = bytes_view(args, 0, "der");
  if (!der) return std::unexpected(der.error());
  bool is_private = bool_arg(args, 1);
  if (!P()) return std::unexpected(unavailable());
  // The private flag picks the decoder; a private key also yields its PKCS#8 re-encoding in the
  // description, a public one only its SPKI.
  Key key(is_private ? parse_private(*der) : parse_public(*der));
  if (!key.k) return std::unexpected(failed(is_private ? "Invalid keyData" : "Invalid keyData"));
  return describe(key.k, is_private);
}

// A DER ECDSA signature as r || s, each n bytes.
std::optional<Bytes> der_to_p1363(std::span<const std::uint8_t> der, std::size_t n) {
  // Read position in der, shared with read_len.
  std::size_t i = 0;
  // Reads a DER length at i: a byte under 0x80 is the length itself; otherwise its low 7 bits
  // count the big-endian bytes that follow, and more than two are refused. Example: 81 48 gives
  // count 1 and len 0x48 = 72.
  auto read_len = [&](std::size_t& len) {
    if (i >= der.size()) return false;
    std::uint8_t b = der[i++];
    if (b < 0x80) {
      len = b;
      return true;
    }
    int count = b & 0x7f;
    if (count > 2) return false;
    len = 0;
    while (count-- > 0) {
      if (i >= der.size()) return false;
      len = (len << 8) | der[i++];
    }
    return true;
  };
  std::size_t len = 0;
  // The outer SEQUENCE (tag 0x30); its length is read only to step past it to the two INTEGERs.
  if (i >= der.size() || der[i++] != 0x30 || !read_len(len)) return std::nullopt;
  // Zero-filled, so a value shorter than n ends up left-padded once copied in.
  Bytes out(2 * n, 0);
  for (int part = 0; part < 2; ++part) {
    // Each part must be an INTEGER (tag 0x02) whose content lies inside der.
    if (i >= der.size() || der[i++] != 0x02 || !read_len(len) || i + len > der.size()) return std::nullopt;
    std::span<const std::uint8_t> v = der.subspan(i, len);
    i += len;
    while (!v.empty() && v[0] == 0) v = v.subspan(1);
    if (v.size() > n) return std::nullopt;
    // Right-aligned in its half. Example: n = 32 and a 31-byte s land at offset 32 + (32 - 31) =
    // 33.
    std::copy(v.begin(), v.end(), out.begin() + static_cast<long>(part * n + (n - v.size())));
  }
  return out;
}

Bytes p1363_to_der(std::span<const std::uint8_t> sig) {
  // The signature's halves are r and s, n bytes each.
  std::size_t n = sig.size() / 2;
  // Encodes one half as a DER INTEGER: leading zeros are dropped down to one byte, and a zero is
  // prepended when the top bit is set so the value stays positive. Example: 80 01 becomes 02 03 00
  // 80 01.
  auto integer = [](std::span<const std::uint8_t> v) {
    while (v.size() > 1 && v[0] == 0) v = v.subspan(1);
    Bytes out{0x02};
    bool pad = !v.empty() && (v[0] & 0x80);
    out.push_back(static_cast<std::uint8_t>(v.size() + (pad ? 1 : 0)));
    if (pad) out.push_back(0);
    out.insert(out.end(), v.begin(), v.end());
    return out;
  };
  Bytes r = integer(sig.subspan(0, n));
  Bytes s = integer(sig.subspan(n, n));
  Bytes out{0x30};
  std::size_t body = r.size() + s.size();
  // Bodies of 128 bytes or more take the long form, 0x81 then one length byte. Example: P-521
  // halves of 66 bytes with the top bit set give two 69-byte INTEGERs, a 138-byte body written as
  // 81 8A.
  if (body >= 0x80) {
    out.push_back(0x81);
  }
  out.push_back(static_cast<std::uint8_t>(body));
  out.insert(out.end(), r.begin(), r.end());
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

// A missing or empty name gives a null digest, which EVP_DigestSignInit accepts and Ed25519 keys
// require; other names are resolved by digest_for.
const EVP_MD* md_arg(OpArgs args, std::size_t i) {
  auto name = optional_string_arg(args, i);
  if (!name || name->empty()) return nullptr;
  return digest_for(*name);
}

// No PSS salt length given: PKCS#1 v1.5 padding for RSA keys.
constexpr int kNoPss = -1000;

// RSA-PSS: the padding and salt length on the signing or verifying context. Negative lengths are
// libcrypto's special values (-1 the digest's size, -2 the largest, or found on verification).
bool set_pss(EVP_PKEY_CTX* pctx, int salt) {
  if (salt == kNoPss) return true;
  // Padding is switched to PSS before the salt length is set, since the salt length applies only
  // to PSS padding.
  return P()->EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PSS_PADDING) == 1 &&
         P()->EVP_PKEY_CTX_set_rsa_pss_saltlen(pctx, salt) == 1;
}

// Any argument that is not a JSON number, an absent one included, selects kNoPss; numbers are
// truncated to int.
int pss_arg(OpArgs args, std::size_t i) {
  const OpValue& v = arg_at(args, i);
  if (!v.is_json() || !v.json().is_number()) return kNoPss;
  return static_cast<int>(v.json().as_double());
}

// op_pkey_sign(pkcs8, digest or "", data, ecdsaFieldBytes, pssSaltLength) -> signature (r || s for ECDSA
// when the field size is given, as Web Crypto has it; RSA-PSS when a salt length is given).
OpResult op_pkey_sign(OpState&, OpArgs args) {
  auto der = bytes_view(args, 0, "key");
  if (!der) return std::unexpected(der.error());
  auto data = bytes_view(args, 2, "data");
  if (!data) return std::unexpected(data.error());
  // A missing field size reads as 0, which returns libcrypto's DER signature unchanged.
  std::size_t field = static_cast<std::size_t>(number_arg(args, 3, "field").value_or(0));
  if (!P()) return std::unexpected(unavailable());
  const EVP_MD* md = md_arg(args, 1);
  Key key(parse_private(*der));
  if (!key.k) return std::unexpected(failed("Invalid key"));
  EVP_MD_CTX* ctx = P()->EVP_MD_CTX_new();
  std::size_t len = 0;
  Bytes sig;
  EVP_PKEY_CTX* pctx = nullptr;
  // DigestSignInit points pctx at the key context owned by ctx, so pctx is never freed on its own.
  // The first EVP_DigestSign, with a null buffer, only reports the largest possible size in len.
  bool ok = ctx && P()->EVP_DigestSignInit(ctx, &pctx, md, nullptr, key.k) == 1 && set_pss(pctx, pss_arg(args, 4)) &&
            P()->EVP_DigestSign(ctx, nullptr, &len, data->data(), data->size()) == 1;
  if (ok) {
    sig.resize(len);
    ok = P()->EVP_DigestSign(ctx, sig.data(), &len, data->data(), data->size()) == 1;
    // The second call sets len to the real size, which for ECDSA can be below the maximum, hence
    // the trim.
    sig.resize(len);
  }
  if (ctx) P()->EVP_MD_CTX_free(ctx);
  if (!ok) return std::unexpected(failed("signing failed"));
  // ECDSA signatures are rewritten as fixed-width r || s; a DER that cannot be converted counts as
  // a signing failure.
  if (field > 0) {
    auto p = der_to_p1363(sig, field);
    if (!p) return std::unexpected(failed("signing failed"));
    return OpValue(std::move(*p));
  }
  return OpValue(std::move(sig));
}

// op_pkey_verify(spki, digest or "", data, signature, ecdsaFieldBytes, pssSaltLength) -> bool
OpResult op_pkey_verify(OpState&, OpArgs args) {
  auto der = bytes_view(args, 0, "key");
  if (!der) return std::unexpected(der.error());
  auto data = bytes_view(args, 2, "data");
  if (!data) return std::unexpected(data.error());
  auto sig = bytes_view(args, 3, "signature");
  if (!sig) return std::unexpected(sig.error());
  std::size_t field = static_cast<std::size_t>(number_arg(args, 4, "field").value_or(0));
  if (!P()) return std::unexpected(unavailable());
  const EVP_MD* md = md_arg(args, 1);
  Key key(parse_public(*der));
  if (!key.k) return std::unexpected(failed("Invalid key"));
  Bytes converted;
  std::span<const std::uint8_t> s = *sig;
  if (field > 0) {
    // A signature of the wrong size never verifies.
    if (sig->size() != 2 * field) return OpValue(false);
    // libcrypto verifies DER, so the r || s form is rebuilt; converted owns the bytes s now views.
    converted = p1363_to_der(*sig);
    s = converted;
  }
  EVP_MD_CTX* ctx = P()->EVP_MD_CTX_new();
  EVP_PKEY_CTX* pctx = nullptr;
  // Every failure, a bad context setup included, yields false rather than an error.
  bool ok = ctx && P()->EVP_DigestVerifyInit(ctx, &pctx, md, nullptr, key.k) == 1 && set_pss(pctx, pss_arg(args, 5)) &&
            P()->EVP_DigestVerify(ctx, s.data(), s.size(), data->data(), data->size()) == 1;
  if (ctx) P()->EVP_MD_CTX_free(ctx);
  // Cleared in every case because a rejected signature leaves entries in libcrypto's error queue.
  P()->ERR_clear_error();
  return OpValue(ok);
}

// op_hkdf(digest, key, salt, info, length) -> bytes
OpResult op_hkdf(OpState&, OpArgs args) {
  auto name = string_arg(args, 0, "digest");
  if (!name) return std::unexpected(name.error());
  auto ikm = bytes_view(args, 1, "key");
  if (!ikm) return std::unexpected(ikm.error());
  auto salt = bytes_view(args, 2, "salt");
  if (!salt) return std::unexpected(salt.error());
  auto info = bytes_view(args, 3, "info");
  if (!info) return std::unexpected(info.error());
  auto length = number_arg(args, 4, "length");
  if (!length) return std::unexpected(length.error());
  if (!P()) return std::unexpected(unavailable());
  const EVP_MD* md = digest_for(*name);
  if (!md) return std::unexpected(std::move(OpError::make("TypeError", "Invalid digest: " + *name)).with_code("ERR_CRYPTO_INVALID_DIGEST"));
  // length is the exact output size; 0 returns empty bytes without creating a context.
  Bytes out(static_cast<std::size_t>(*length));
  if (out.empty()) return OpValue(std::move(out));
  // An empty salt, key or info is passed as a pointer to this byte with length 0, so libcrypto
  // never receives a null pointer.
  static const unsigned char kNone = 0;
  EVP_PKEY_CTX* ctx = P()->EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
  // HKDF fills exactly len bytes of out.
  std::size_t len = out.size();
  bool ok = ctx && P()->EVP_PKEY_derive_init(ctx) == 1 && P()->EVP_PKEY_CTX_set_hkdf_md(ctx, md) == 1 &&
            P()->EVP_PKEY_CTX_set1_hkdf_salt(ctx, salt->empty() ? &kNone : salt->data(), static_cast<int>(salt->size())) == 1 &&
            P()->EVP_PKEY_CTX_set1_hkdf_key(ctx, ikm->empty() ? &kNone : ikm->data(), static_cast<int>(ikm->size())) == 1 &&
            P()->EVP_PKEY_CTX_add1_hkdf_info(ctx, info->empty() ? &kNone : info->data(), static_cast<int>(info->size())) == 1 &&
            P()->EVP_PKEY_derive(ctx, out.data(), &len) == 1;
  if (ctx) P()->EVP_PKEY_CTX_free(ctx);
  if (!ok) return std::unexpected(failed("HKDF failed"));
  return OpValue(std::move(out));
}

// op_pkey_oaep(encrypt, der (spki to encrypt, pkcs8 to decrypt), digest, data, label) -> bytes (RSA-OAEP)
OpResult op_pkey_oaep(OpState&, OpArgs args) {
  bool encrypt = bool_arg(args, 0);
  auto der = bytes_view(args, 1, "key");
  if (!der) return std::unexpected(der.error());
  auto data = bytes_view(args, 3, "data");
  if (!data) return std::unexpected(data.error());
  auto label = bytes_view(args, 4, "label");
  if (!label) return std::unexpected(label.error());
  if (!P()) return std::unexpected(unavailable());
  const EVP_MD* md = md_arg(args, 2);
  Key key(encrypt ? parse_public(*der) : parse_private(*der));
  // A null md means the digest name was missing or empty, and is refused together with an unusable
  // key.
  if (!key.k || !md) return std::unexpected(failed("Invalid key"));
  EVP_PKEY_CTX* ctx = P()->EVP_PKEY_CTX_new(key.k, nullptr);
  // The direction is set first, then OAEP padding, and only then the OAEP digest, which applies to
  // OAEP padding alone.
  bool ok = ctx && (encrypt ? P()->EVP_PKEY_encrypt_init(ctx) : P()->EVP_PKEY_decrypt_init(ctx)) == 1 &&
            P()->EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) == 1 &&
            P()->EVP_PKEY_CTX_set_rsa_oaep_md(ctx, md) == 1;
  // An empty label is not set at all.
  if (ok && !label->empty()) {
    // The context takes the label's buffer.
    void* copy = P()->CRYPTO_malloc(label->size(), __FILE__, __LINE__);
    ok = copy != nullptr;
    if (ok) {
      std::memcpy(copy, label->data(), label->size());
      ok = P()->EVP_PKEY_CTX_set0_rsa_oaep_label(ctx, copy, static_cast<int>(label->size())) == 1;
      // Only when the context refused the label does the copy remain this function's to free.
      if (!ok) P()->CRYPTO_free(copy, __FILE__, __LINE__);
    }
  }
  std::size_t len = 0;
  // One step for both directions: called first with a null buffer to learn the maximum output size
  // in len, then with the buffer. The real output, often shorter when decrypting, sets len again
  // and out is trimmed to it.
  auto step = [&](unsigned char* out, std::size_t* n) {
    return encrypt ? P()->EVP_PKEY_encrypt(ctx, out, n, data->data(), data->size())
                   : P()->EVP_PKEY_decrypt(ctx, out, n, data->data(), data->size());
  };
  Bytes out;
  if (ok) ok = step(nullptr, &len) == 1;
  if (ok) {
    out.resize(len);
    ok = step(out.data(), &len) == 1;
    out.resize(len);
  }
  if (ctx) P()->EVP_PKEY_CTX_free(ctx);
  if (!ok) return std::unexpected(failed("The operation failed for an operation-specific reason"));
  return OpValue(std::move(out));
}

// op_pkey_derive(pkcs8, peer spki) -> the shared secret (ECDH)
OpResult op_pkey_derive(OpState&, OpArgs args) {
  auto priv = bytes_view(args, 0, "key");
  if (!priv) return std::unexpected(priv.error());
  auto pub = bytes_view(args, 1, "peer");
  if (!pub) return std::unexpected(pub.error());
  if (!P()) return std::unexpected(unavailable());
  // Both parsed keys are owned by Key, so if either parse fails the other is still freed.
  Key key(parse_private(*priv));
  Key peer(parse_public(*pub));
  if (!key.k || !peer.k) return std::unexpected(failed("Invalid key"));
  EVP_PKEY_CTX* ctx = P()->EVP_PKEY_CTX_new(key.k, nullptr);
  std::size_t len = 0;
  Bytes out;
  // The peer key must be set before deriving; the first derive, with null output, only reports the
  // secret's size in len.
  bool ok = ctx && P()->EVP_PKEY_derive_init(ctx) == 1 && P()->EVP_PKEY_derive_set_peer(ctx, peer.k) == 1 &&
            P()->EVP_PKEY_derive(ctx, nullptr, &len) == 1;
  if (ok) {
    out.resize(len);
    ok = P()->EVP_PKEY_derive(ctx, out.data(), &len) == 1;
    out.resize(len);
  }
  if (ctx) P()->EVP_PKEY_CTX_free(ctx);
  if (!ok) return std::unexpected(failed("The operation failed for an operation-specific reason"));
  return OpValue(std::move(out));
}

// Registered through add_ops, which the pipe ops use for their synchronous ops, so each of these
// returns its result directly rather than as a pending operation.
constexpr OpDecl kPkeyOps[] = {
    {"op_pkey_generate", op_pkey_generate}, {"op_pkey_parse", op_pkey_parse}, {"op_pkey_sign", op_pkey_sign},
    {"op_pkey_verify", op_pkey_verify},     {"op_hkdf", op_hkdf},             {"op_pkey_oaep", op_pkey_oaep},
    {"op_pkey_derive", op_pkey_derive},
};

}  // namespace

void register_pkey_ops(Extension& ext) { ext.add_ops(kPkeyOps); }

}  // namespace zelk::api::sys
