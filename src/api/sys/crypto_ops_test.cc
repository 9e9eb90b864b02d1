/*
 * Tests the sys crypto ops against known digest and HMAC vectors, checks the error class, message
 * and code of failing calls, and checks how op_random_bytes turns size arguments into lengths.
 * Each op runs on a fresh OpState through call(), and digest results are compared as lowercase hex
 * strings.
 */
#include "api/sys/crypto_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zelk::api::sys {
namespace {

// Writes the high nibble and then the low nibble of each byte, so 0xab becomes "ab".
std::string hex(const Bytes& b) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (auto c : b) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

OpResult call(OpResult (*op)(OpState&, OpArgs), std::vector<OpValue> args) {
  // A fresh state per call, so nothing stored in the OpState carries over between calls.
  OpState state;
  return op(state, args);
}

// Published test vectors: RFC 1321, FIPS 180 examples, RFC 4231 case 2.
TEST(CryptoOps, DigestVectors) {
  struct Case {
    const char* alg;
    const char* data;
    const char* digest;
  };
  const Case cases[] = {
      {"md5", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"md5", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"sha1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"sha256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"sha384", "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {"sha512", "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
       "454d4423643ce80e2a9ac94fa54ca49f"},
  };
  for (const Case& c : cases) {
    auto r = call(op_hash, {OpValue(c.alg), OpValue(c.data)});
    ASSERT_TRUE(r) << c.alg;
    EXPECT_EQ(hex(r->bytes()), c.digest) << c.alg << " of '" << c.data << "'";
    // Bytes and strings are the same data.
    auto b = call(op_hash, {OpValue(c.alg), OpValue(Bytes(c.data, c.data + std::string(c.data).size()))});
    EXPECT_EQ(*b, *r);
  }
}

TEST(CryptoOps, HmacVectors) {
  struct Case {
    const char* alg;
    const char* key;
    const char* data;
    const char* mac;
  };
  const Case cases[] = {
      {"sha256", "Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"md5", "", "", "74e6f7298a9c2d168935f58c001bad88"},
      {"sha1", "key", "The quick brown fox jumps over the lazy dog", "de7c9b85b8b78aa6bc8a7a36f70a90701c9db4d9"},
  };
  for (const Case& c : cases) {
    auto r = call(op_hmac, {OpValue(c.alg), OpValue(c.key), OpValue(c.data)});
    ASSERT_TRUE(r) << c.alg;
    EXPECT_EQ(hex(r->bytes()), c.mac) << c.alg;
  }
}

TEST(CryptoOps, Failures) {
  auto h = call(op_hash, {OpValue("nope"), OpValue("")});
  ASSERT_FALSE(h);
  EXPECT_EQ(h.error().cls, "Error");
  EXPECT_EQ(h.error().message, "Digest method not supported");
  // op_hash reports an unknown digest with no code property, unlike op_hmac below.
  EXPECT_TRUE(h.error().props.empty());

  auto m = call(op_hmac, {OpValue("bogus"), OpValue("k"), OpValue("")});
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error().message, "Invalid digest: bogus");
  EXPECT_EQ(m.error().props.at("code").as_string(), "ERR_CRYPTO_INVALID_DIGEST");

  // A number is neither a string nor bytes, so data_arg rejects it with ERR_INVALID_ARG_TYPE.
  auto bad = call(op_hash, {OpValue("md5"), OpValue(5)});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().props.at("code").as_string(), "ERR_INVALID_ARG_TYPE");
}

TEST(CryptoOps, RandomBytesSizes) {
  struct Case {
    OpValue size;
    bool ok;
    std::size_t length;
  };
  // Sizes are truncated and negatives become zero. Null and numeric strings are rejected as
  // arguments, and 1e300 is rejected before any random bytes are drawn.
  const Case cases[] = {
      {OpValue(0), true, 0},
      {OpValue(16), true, 16},
      {OpValue(3.9), true, 3},
      {OpValue(-5), true, 0},
      {OpValue(Json(nullptr)), false, 0},
      {OpValue("8"), false, 0},
      {OpValue(1e300), false, 0},
  };
  for (const Case& c : cases) {
    auto r = call(op_random_bytes, {c.size});
    ASSERT_EQ(r.has_value(), c.ok) << c.size.json().dump();
    if (c.ok) {
      EXPECT_EQ(r->bytes().size(), c.length);
    }
  }
  // Two draws of 32 bytes are never equal in practice.
  EXPECT_NE(*call(op_random_bytes, {OpValue(32)}), *call(op_random_bytes, {OpValue(32)}));
}

}  // namespace
}  // namespace zelk::api::sys
