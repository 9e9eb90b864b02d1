// Digests, keyed digests and random bytes on OpenSSL's libcrypto.
#include "api/sys/crypto_ops.h"

#include "api/sys/libcrypto_dl.h"

#include <cmath>
#include <limits>
#include <new>
#include <span>
#include <string_view>

#include "api/sys/sys_families.h"

namespace zelk::api::sys {

namespace {

constexpr OpDecl kOps[] = {
    {"op_random_bytes", op_random_bytes},
    {"op_hash", op_hash},
    {"op_hmac", op_hmac},
};

// The bytes of a string-or-bytes argument, viewed in place: digests of large buffers spend most of their
// time copying, so the argument is not copied again here.
std::expected<std::span<const std::uint8_t>, OpError> data_arg(OpArgs args, std::size_t i, std::string_view name) {
  const OpValue& v = arg_at(args, i);
  if (v.is_bytes()) return std::span<const std::uint8_t>(v.bytes());
  if (v.is_json() && v.json().is_string()) {
    const std::string& s = v.json().as_string();
    return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  return std::unexpected(OpError::invalid_arg_type(name, "string or Uint8Array"));
}

}  // namespace

OpError crypto_unavailable() {
  return std::move(OpError::make("Error", "hashing and random values are not available: " + libcrypto_error()))
      .with_code("ERR_NOT_SUPPORTED");
}

const EVP_MD* digest_for(std::string_view name) {
  if (!libcrypto()) return nullptr;
  if (name == "md5") return EVP_md5();
  if (name == "sha1") return EVP_sha1();
  if (name == "sha256") return EVP_sha256();
  if (name == "sha384") return EVP_sha384();
  if (name == "sha512") return EVP_sha512();
  return nullptr;
}

OpResult op_random_bytes(OpState&, OpArgs args) {
  auto size = number_arg(args, 0, "size");
  if (!size) return std::unexpected(size.error());
  // A size that cannot be allocated (possible through randomFillSync, which sets no limit) is reported as
  // a RangeError instead of ending the process.
  std::uint64_t n = to_unsigned(*size);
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
    std::size_t chunk = std::min<std::size_t>(out.size() - done, 1u << 30);
    if (RAND_bytes(out.data() + done, static_cast<int>(chunk)) != 1) {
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
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  if (EVP_Digest(data->data(), data->size(), out.data(), &len, md, nullptr) != 1) {
    return std::unexpected(OpError::make("Error", "Digest failed"));
  }
  out.resize(len);
  return OpValue(std::move(out));
}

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
  if (!HMAC(md, key_ptr, static_cast<int>(key->size()), data->data(), data->size(), out.data(), &len)) {
    return std::unexpected(OpError::make("Error", "HMAC failed"));
  }
  out.resize(len);
  return OpValue(std::move(out));
}

void register_crypto_ops(Extension& ext) { ext.add_ops(kOps); }

}  // namespace zelk::api::sys
