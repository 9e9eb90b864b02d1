/*
 * Supports ops with error building, registration and argument reading. A fixed table maps errno
 * values and Node-style codes to an I/O condition, defaulting to EIO, and make_io turns a
 * condition into an OpError with a Node-like message and code, errno, syscall and path properties.
 * Extension's builder methods append ops, sources, startup scripts and state initialisers and
 * return the extension for chaining. The argument helpers read by index and treat a missing
 * argument as an undefined value.
 */
#include "zelk/op.h"

#include <cxxabi.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zelk {

namespace {

// The I/O error table: one row per errno value we tell apart, with Node's code and fixed description.
// EPERM reads as EACCES, as Node reports it for file operations; every other failure reads as the last
// row, EIO.
struct IoRow {
  int err;
  IoCondition condition;
};
// Both lookups return the first matching row, so code "EACCES" finds the EACCES row; EIO must stay
// last because kEio reads the last row.
constexpr IoRow kIoRows[] = {
    {ENOENT, {"ENOENT", "no such file or directory"}},
    {EACCES, {"EACCES", "permission denied"}},
    {EPERM, {"EACCES", "permission denied"}},
    {ECONNREFUSED, {"ECONNREFUSED", "connection refused"}},
    {ECONNRESET, {"ECONNRESET", "connection reset by peer"}},
    {EADDRINUSE, {"EADDRINUSE", "address already in use"}},
    {EEXIST, {"EEXIST", "file already exists"}},
    {ENOTDIR, {"ENOTDIR", "not a directory"}},
    {EISDIR, {"EISDIR", "illegal operation on a directory"}},
    {ENOTEMPTY, {"ENOTEMPTY", "directory not empty"}},
    {EINVAL, {"EINVAL", "invalid argument"}},
    {ETIMEDOUT, {"ETIMEDOUT", "operation timed out"}},
    {EBUSY, {"EBUSY", "resource busy or locked"}},
    {EXDEV, {"EXDEV", "cross-device link not permitted"}},
    {EIO, {"EIO", "i/o error"}},
};
constexpr IoCondition kEio = kIoRows[std::size(kIoRows) - 1].condition;

// The conditions alone, each code once, in table order (what io_condition_table() hands out).
constexpr auto kIoConditions = [] {
  // One slot fewer than rows because only the EPERM row is skipped, so 15 rows give 14 conditions;
  // another row sharing a code would need the size changed.
  std::array<IoCondition, std::size(kIoRows) - 1> out{};
  std::size_t n = 0;
  for (const IoRow& row : kIoRows) {
    if (row.err != EPERM) out[n++] = row.condition;
  }
  return out;
}();

// Static, so the reference arg_at returns for a missing argument never dangles.
const OpValue kUndefined;

OpError make_io(IoCondition c, int errno_value, std::string_view syscall, std::optional<std::string_view> path) {
  OpError e;
  e.cls = "Error";
  // Gives e.g. "ENOENT: no such file or directory, open '/x'"; errno is stored negated, and
  // io_condition passes 0.
  e.message = std::string(c.code) + ": " + std::string(c.description) + ", " + std::string(syscall);
  if (path) e.message += " '" + std::string(*path) + "'";
  e.props["code"] = Json(std::string(c.code));
  e.props["errno"] = Json(-errno_value);
  e.props["syscall"] = Json(std::string(syscall));
  if (path) e.props["path"] = Json(std::string(*path));
  return e;
}

}  // namespace

std::span<const IoCondition> io_condition_table() { return kIoConditions; }

// An unknown code gives EIO; "EPERM" also does, since its row carries the code EACCES.
IoCondition io_condition_for_code(std::string_view code) {
  for (const auto& row : kIoRows) {
    if (row.condition.code == code) return row.condition;
  }
  return kEio;
}

IoCondition io_condition_for_errno(int err) {
  for (const auto& row : kIoRows) {
    if (row.err == err) return row.condition;
  }
  return kEio;
}

OpError OpError::make(std::string cls, std::string message) { return OpError{std::move(cls), std::move(message), {}}; }

OpError OpError::invalid_arg_type(std::string_view name, std::string_view expected) {
  OpError e{"TypeError",
            "The \"" + std::string(name) + "\" argument must be of type " + std::string(expected), {}};
  e.props["code"] = Json("ERR_INVALID_ARG_TYPE");
  return e;
}

OpError OpError::io(int err, std::string_view syscall, std::optional<std::string_view> path) {
  return make_io(io_condition_for_errno(err), err, syscall, path);
}

OpError OpError::io_condition(std::string_view code, std::string_view syscall,
                              std::optional<std::string_view> path) {
  return make_io(io_condition_for_code(code), 0, syscall, path);
}

// Rvalue-qualified so it chains on a temporary, e.g. OpError::io(...).with_code("X"); it replaces
// any code already set.
OpError&& OpError::with_code(std::string code) && {
  props["code"] = Json(std::move(code));
  return std::move(*this);
}

OpError&& OpError::with_prop(std::string key, Json value) && {
  props[std::move(key)] = std::move(value);
  return std::move(*this);
}

void OpState::missing(const std::type_info& type) {
  int status = 0;
  // The demangled name is shown when demangling succeeds, otherwise the raw name; the process
  // aborts after the message.
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::fprintf(stderr, "OpState has no %s\n", status == 0 && name ? name : type.name());
  std::free(name);
  std::abort();
}

Extension& Extension::add_op(std::string op_name, SyncOpFn fn) {
  ops.push_back(Op{std::move(op_name), OpKind::Sync, std::move(fn), nullptr});
  return *this;
}

Extension& Extension::add_async_op(std::string op_name, AsyncOpFn fn) {
  ops.push_back(Op{std::move(op_name), OpKind::Async, nullptr, std::move(fn)});
  return *this;
}

// Registers the sync op and "<name>_async"; the async form copies the arguments into a vector its
// closure owns, so the later blocking call does not depend on the caller's argument storage.
Extension& Extension::add_op_with_async_twin(std::string op_name, OpResult (*fn)(OpState&, OpArgs)) {
  add_op(op_name, fn);
  add_async_op(op_name + "_async", [fn](OpState&, OpArgs args) -> AsyncOpResult {
    PendingOp op;
    op.blocking = [fn, owned = std::vector<OpValue>(args.begin(), args.end())]() -> OpResult {
      // Path ops never touch OpState; the worker gets an empty one of its own.
      OpState empty;
      return fn(empty, owned);
    };
    return op;
  });
  return *this;
}

Extension& Extension::add_ops(std::span<const OpDecl> table) {
  for (const auto& d : table) add_op(d.name, d.fn);
  return *this;
}

Extension& Extension::add_async_ops(std::span<const AsyncOpDecl> table) {
  for (const auto& d : table) add_async_op(d.name, d.fn);
  return *this;
}

Extension& Extension::add_source(std::string module_name, std::string source) {
  // The view points into the shared string, and the owner travels with it in Source, so the text
  // lives as long as any copy of the entry.
  auto owner = std::make_shared<const std::string>(std::move(source));
  std::string_view text = *owner;
  sources.push_back(Source{std::move(module_name), text, std::move(owner)});
  return *this;
}

// No owner is kept, so the caller's text must outlive every use of the source.
Extension& Extension::add_static_source(std::string module_name, std::string_view source) {
  sources.push_back(Source{std::move(module_name), source, nullptr});
  return *this;
}

Extension& Extension::add_startup_script(std::string script_name, std::string source) {
  startup_scripts.emplace_back(std::move(script_name), std::move(source));
  return *this;
}

Extension& Extension::add_state_initialiser(std::function<void(OpState&)> init) {
  state_initialisers.push_back(std::move(init));
  return *this;
}

// An index past the end gives undefined instead of failing.
const OpValue& arg_at(OpArgs args, std::size_t i) { return i < args.size() ? args[i] : kUndefined; }

// Any JSON number is accepted; integers are converted with as_double.
std::expected<double, OpError> number_arg(OpArgs args, std::size_t i, std::string_view name) {
  const OpValue& v = arg_at(args, i);
  if (v.is_json() && v.json().is_number()) return v.json().as_double();
  return std::unexpected(OpError::invalid_arg_type(name, "number"));
}

std::expected<std::string, OpError> string_arg(OpArgs args, std::size_t i, std::string_view name) {
  const OpValue& v = arg_at(args, i);
  if (v.is_json() && v.json().is_string()) return v.json().as_string();
  return std::unexpected(OpError::invalid_arg_type(name, "string"));
}

// A string argument becomes its bytes as stored, one byte per char.
std::expected<Bytes, OpError> bytes_arg(OpArgs args, std::size_t i, std::string_view name) {
  const OpValue& v = arg_at(args, i);
  if (v.is_bytes()) return v.bytes();
  if (v.is_json() && v.json().is_string()) {
    const std::string& s = v.json().as_string();
    return Bytes(s.begin(), s.end());
  }
  return std::unexpected(OpError::invalid_arg_type(name, "string or Uint8Array"));
}

// A missing or non-string argument gives nullopt, with no error.
std::optional<std::string> optional_string_arg(OpArgs args, std::size_t i) {
  const OpValue& v = arg_at(args, i);
  if (v.is_json() && v.json().is_string()) return v.json().as_string();
  return std::nullopt;
}

// A value that is not JSON gives JSON null.
Json json_arg(OpArgs args, std::size_t i) {
  const OpValue& v = arg_at(args, i);
  if (v.is_json()) return v.json();
  return Json(nullptr);
}

// True only for a JSON true; any other value or a missing argument gives false.
bool bool_arg(OpArgs args, std::size_t i) {
  const OpValue& v = arg_at(args, i);
  return v.is_json() && v.json().is_bool() && v.json().as_bool();
}

// NaN and values at or below zero give 0, values at or above max give max, others are truncated,
// e.g. 3.9 gives 3.
std::uint64_t to_unsigned(double d, std::uint64_t max) {
  if (std::isnan(d) || d <= 0) return 0;
  if (d >= static_cast<double>(max)) return max;
  return static_cast<std::uint64_t>(d);
}

}  // namespace zelk
