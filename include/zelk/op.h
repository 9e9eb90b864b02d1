// The op layer: values that cross between JavaScript and native code, the native error record, the
// per-runtime state map and the extension record.
//
// Thread rules: every op function runs on the runtime's JavaScript thread with exclusive access to the
// runtime's OpState. A PendingOp owns everything it uses and never touches OpState once it has been
// returned; its blocking part runs on a worker thread of the loop's pool, its loop part on the loop thread.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "zelk/export.h"
#include "zelk/json.h"

namespace zelk {

using Bytes = std::vector<std::uint8_t>;

// The value that crosses the boundary. Undefined, a JSON value, an owned byte array (a Uint8Array in
// JavaScript), or a list of such values (results only; lets a result mix JSON values and bytes).
class OpValue {
 public:
  struct Undefined {
    friend bool operator==(Undefined, Undefined) = default;
  };
  using List = std::vector<OpValue>;
  using Value = std::variant<Undefined, Json, Bytes, List>;

  OpValue() : v_(Undefined{}) {}
  OpValue(Undefined u) : v_(u) {}
  OpValue(Json j) : v_(std::move(j)) {}
  OpValue(Bytes b) : v_(std::move(b)) {}
  OpValue(List l) : v_(std::move(l)) {}
  // Convenience forms for results.
  OpValue(bool b) : v_(Json(b)) {}
  OpValue(double d) : v_(Json(d)) {}
  OpValue(int i) : v_(Json(i)) {}
  OpValue(long i) : v_(Json(i)) {}
  OpValue(unsigned long u) : v_(Json(u)) {}
  OpValue(const char* s) : v_(Json(s)) {}
  OpValue(std::string s) : v_(Json(std::move(s))) {}
  OpValue(JsonObject o) : v_(Json(std::move(o))) {}
  OpValue(JsonArray a) : v_(Json(std::move(a))) {}

  bool is_undefined() const { return std::holds_alternative<Undefined>(v_); }
  bool is_json() const { return std::holds_alternative<Json>(v_); }
  bool is_bytes() const { return std::holds_alternative<Bytes>(v_); }
  bool is_list() const { return std::holds_alternative<List>(v_); }
  const Json& json() const { return std::get<Json>(v_); }
  Json& json() { return std::get<Json>(v_); }
  const Bytes& bytes() const { return std::get<Bytes>(v_); }
  Bytes& bytes() { return std::get<Bytes>(v_); }
  const List& list() const { return std::get<List>(v_); }
  List& list() { return std::get<List>(v_); }
  const Value& value() const { return v_; }

  friend bool operator==(const OpValue&, const OpValue&) = default;

 private:
  Value v_;
};

// The native error record: the JavaScript class to construct, its message and extra properties (kept in
// ascending key order, so an I/O error's properties arrive as code, errno, path, syscall).
struct ZELK_API OpError {
  std::string cls;
  std::string message;
  JsonObject props;

  static OpError make(std::string cls, std::string message);
  // TypeError 'The "<name>" argument must be of type <expected>' with code ERR_INVALID_ARG_TYPE.
  static OpError invalid_arg_type(std::string_view name, std::string_view expected);
  // An operating-system failure. `err` is a positive errno value; 0 with `condition_code` names a
  // failure that did not come from the system (errno property 0).
  static OpError io(int err, std::string_view syscall, std::optional<std::string_view> path = std::nullopt);
  // A failure with no system error number but a known condition code ("EINVAL", "ENOENT", ...).
  static OpError io_condition(std::string_view code, std::string_view syscall,
                              std::optional<std::string_view> path = std::nullopt);

  OpError&& with_code(std::string code) &&;
  OpError&& with_prop(std::string key, Json value) &&;

  friend bool operator==(const OpError&, const OpError&) = default;
};

// One row of the io condition table: the Node code and the fixed description.
struct IoCondition {
  std::string_view code;
  std::string_view description;
};
// The condition for a positive errno value (EPERM reads as EACCES; unknown values read as EIO).
ZELK_API IoCondition io_condition_for_errno(int err);
// The condition for a code; EIO's row for codes outside the table.
ZELK_API IoCondition io_condition_for_code(std::string_view code);
// The whole table, in order, ending with the EIO row.
ZELK_API std::span<const IoCondition> io_condition_table();

using OpResult = std::expected<OpValue, OpError>;
using OpArgs = std::span<const OpValue>;

// Delivers the outcome of a loop-driven pending operation; call it once, on the loop thread.
using OpCompletion = std::move_only_function<void(OpResult)>;

// A unit of asynchronous work. Exactly one of the two parts is set.
//  - blocking: runs on a worker thread of the loop's pool and returns the outcome.
//  - on_loop: started on the loop thread with the libuv loop (a uv_loop_t*, opaque here) and a completion
//    to call on the loop thread when done.
struct PendingOp {
  std::move_only_function<OpResult()> blocking;
  std::move_only_function<void(void* uv_loop, OpCompletion done)> on_loop;
};

using AsyncOpResult = std::expected<PendingOp, OpError>;

class OpState;
using SyncOpFn = std::function<OpResult(OpState&, OpArgs)>;
using AsyncOpFn = std::function<AsyncOpResult(OpState&, OpArgs)>;

// A family's table row; families end with one constexpr array of these and register it in order.
struct OpDecl {
  const char* name;
  OpResult (*fn)(OpState&, OpArgs);
};
struct AsyncOpDecl {
  const char* name;
  AsyncOpResult (*fn)(OpState&, OpArgs);
};

// The per-runtime map from a state type to its single value. Asking for a type that was never stored is a
// programming error: the process stops with "OpState has no <type>".
class ZELK_API OpState {
 public:
  template <class T>
  T& put(T value) {
    auto p = std::make_shared<T>(std::move(value));
    T& ref = *p;
    entries_[std::type_index(typeid(T))] = std::move(p);
    return ref;
  }
  template <class T>
  T* try_get() {
    auto it = entries_.find(std::type_index(typeid(T)));
    return it == entries_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& get() {
    if (T* p = try_get<T>()) return *p;
    missing(typeid(T));
  }

 private:
  [[noreturn]] static void missing(const std::type_info& type);
  std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
};

// A named bundle of ops, built-in module sources, startup scripts and state initialisers.
struct ZELK_API Extension {
  enum class OpKind { Sync, Async };
  struct Op {
    std::string name;
    OpKind kind;
    SyncOpFn sync;
    AsyncOpFn async;
  };

  // A module source: its text, and the string that holds it (null for text that lives as long as the
  // process, such as the sources compiled into the executable).
  struct Source {
    std::string name;
    std::string_view text;
    std::shared_ptr<const std::string> owner;
  };

  std::string name;
  std::vector<Op> ops;
  std::vector<Source> sources;
  std::vector<std::pair<std::string, std::string>> startup_scripts;  // (script name, source)
  std::vector<std::function<void(OpState&)>> state_initialisers;

  explicit Extension(std::string n) : name(std::move(n)) {}
  Extension& add_op(std::string op_name, SyncOpFn fn);
  Extension& add_async_op(std::string op_name, AsyncOpFn fn);
  // Registers fn under op_name and its "_async" twin, which runs the same function on the loop's worker
  // pool with a copy of the arguments. fn must not touch OpState (it gets an empty one on the pool).
  Extension& add_op_with_async_twin(std::string op_name, OpResult (*fn)(OpState&, OpArgs));
  Extension& add_ops(std::span<const OpDecl> table);
  Extension& add_async_ops(std::span<const AsyncOpDecl> table);
  Extension& add_source(std::string module_name, std::string source);
  // A source whose text outlives every runtime (static data): registered without a copy.
  Extension& add_static_source(std::string module_name, std::string_view source);
  Extension& add_startup_script(std::string script_name, std::string source);
  Extension& add_state_initialiser(std::function<void(OpState&)> init);
};

// Argument readers. Each reads position i (past the end reads as Undefined) and reports the first bad
// argument by its display name.
ZELK_API std::expected<double, OpError> number_arg(OpArgs args, std::size_t i, std::string_view name);
ZELK_API std::expected<std::string, OpError> string_arg(OpArgs args, std::size_t i, std::string_view name);
ZELK_API std::expected<Bytes, OpError> bytes_arg(OpArgs args, std::size_t i, std::string_view name);
ZELK_API std::optional<std::string> optional_string_arg(OpArgs args, std::size_t i);
ZELK_API Json json_arg(OpArgs args, std::size_t i);
// True only for the boolean true.
ZELK_API bool bool_arg(OpArgs args, std::size_t i);
// Truncates toward zero; negative and NaN give 0, values above the maximum give the maximum.
ZELK_API std::uint64_t to_unsigned(double d, std::uint64_t max = UINT64_MAX);
ZELK_API const OpValue& arg_at(OpArgs args, std::size_t i);

}  // namespace zelk
