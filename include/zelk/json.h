// A small JSON value with ordered objects.
//
// Objects keep their keys in ascending order of their UTF-8 bytes (std::map), which is the order in which
// every object that native code hands to JavaScript arrives there. Numbers keep their kind: unsigned and
// signed 64-bit integers and doubles are distinct, so integer values survive a round trip exactly.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelk/export.h"

namespace zelk {

class Json;
using JsonArray = std::vector<Json>;
using JsonObject = std::map<std::string, Json>;

class ZELK_API Json {
 public:
  using Value =
      std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, JsonArray, JsonObject>;

  Json() : v_(nullptr) {}
  Json(std::nullptr_t) : v_(nullptr) {}
  Json(bool b) : v_(b) {}
  // Non-negative signed integers are stored as unsigned so that equal numbers compare equal.
  Json(int i) : v_(from_signed(i)) {}
  Json(long i) : v_(from_signed(i)) {}
  Json(long long i) : v_(from_signed(i)) {}
  Json(unsigned u) : v_(static_cast<std::uint64_t>(u)) {}
  Json(unsigned long u) : v_(static_cast<std::uint64_t>(u)) {}
  Json(unsigned long long u) : v_(static_cast<std::uint64_t>(u)) {}
  Json(double d) : v_(d) {}
  Json(const char* s) : v_(std::string(s)) {}
  Json(std::string s) : v_(std::move(s)) {}
  Json(std::string_view s) : v_(std::string(s)) {}
  Json(JsonArray a) : v_(std::move(a)) {}
  Json(JsonObject o) : v_(std::move(o)) {}

  bool is_null() const { return std::holds_alternative<std::nullptr_t>(v_); }
  bool is_bool() const { return std::holds_alternative<bool>(v_); }
  bool is_number() const {
    return std::holds_alternative<std::uint64_t>(v_) || std::holds_alternative<std::int64_t>(v_) ||
           std::holds_alternative<double>(v_);
  }
  bool is_integer() const {
    return std::holds_alternative<std::uint64_t>(v_) || std::holds_alternative<std::int64_t>(v_);
  }
  bool is_string() const { return std::holds_alternative<std::string>(v_); }
  bool is_array() const { return std::holds_alternative<JsonArray>(v_); }
  bool is_object() const { return std::holds_alternative<JsonObject>(v_); }

  bool as_bool() const { return std::get<bool>(v_); }
  // Any number as a double (integers converted).
  double as_double() const;
  const std::string& as_string() const { return std::get<std::string>(v_); }
  std::string& as_string() { return std::get<std::string>(v_); }
  const JsonArray& as_array() const { return std::get<JsonArray>(v_); }
  JsonArray& as_array() { return std::get<JsonArray>(v_); }
  const JsonObject& as_object() const { return std::get<JsonObject>(v_); }
  JsonObject& as_object() { return std::get<JsonObject>(v_); }

  // Member lookup on an object; nullptr when this is not an object or the key is missing.
  const Json* find(std::string_view key) const;

  const Value& value() const { return v_; }
  Value& value() { return v_; }

  // Compact JSON text (no spaces), like JSON.stringify. Non-finite doubles become null.
  std::string dump() const;
  // Parses JSON text; nullopt on a syntax error or trailing garbage.
  static std::optional<Json> parse(std::string_view text);

  friend bool operator==(const Json&, const Json&) = default;

 private:
  static Value from_signed(long long i) {
    if (i >= 0) return static_cast<std::uint64_t>(i);
    return static_cast<std::int64_t>(i);
  }
  Value v_;
};

}  // namespace zelk
