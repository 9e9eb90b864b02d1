// The move-only holder of a JSValue and the conversions between JavaScript values and OpValue.
#pragma once

#include <optional>
#include <string>

#include "quickjs.h"
#include "zelk/op.h"

namespace zelk::engine {

// Owns one reference to a JSValue; frees it when dropped.
class Value {
 public:
  Value() = default;
  Value(JSContext* ctx, JSValue v) : ctx_(ctx), v_(v) {}
  Value(Value&& o) noexcept : ctx_(o.ctx_), v_(o.v_) { o.ctx_ = nullptr; }
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      reset();
      ctx_ = o.ctx_;
      v_ = o.v_;
      o.ctx_ = nullptr;
    }
    return *this;
  }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  ~Value() { reset(); }

  JSValue get() const { return ctx_ ? v_ : JS_UNDEFINED; }
  // Gives up ownership.
  JSValue release() {
    ctx_ = nullptr;
    return v_;
  }
  void reset() {
    if (ctx_) JS_FreeValue(ctx_, v_);
    ctx_ = nullptr;
  }

 private:
  JSContext* ctx_ = nullptr;
  JSValue v_ = JS_UNDEFINED;
};

// JavaScript -> OpValue, as an op argument. nullopt when the conversion threw (the exception is pending).
std::optional<OpValue> from_js(JSContext* ctx, JSValueConst v);
// OpValue -> a new JavaScript value (owned by the caller).
JSValue to_js(JSContext* ctx, const OpValue& v);
// The same, taking over byte arrays instead of copying them.
JSValue to_js(JSContext* ctx, OpValue&& v);
// String conversion of any value; "" when it throws (the exception stays pending).
std::string to_std_string(JSContext* ctx, JSValueConst v);

}  // namespace zelk::engine
