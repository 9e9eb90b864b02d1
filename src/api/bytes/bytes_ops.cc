// The bytes op family: Buffer's byte-level codecs and scans. Building a 16 MB base64 or hex string one
// character at a time in JavaScript costs seconds, and so does comparing, searching or swapping 16 MB in
// an interpreted loop; here each is one pass in native code. UTF-8 itself is op_utf8_encode/op_utf8_decode
// of the sys family.
#include "api/api_extension.h"
#include "api/bytes/codec.h"

namespace zelk::api::bytes {

namespace {

// Views of an argument in place. The shared readers return copies, which for a 16 MB buffer costs as much
// as the conversion itself; these accept exactly what bytes_arg and string_arg accept and fail with the
// same error.
std::expected<std::span<const std::uint8_t>, OpError> bytes_view_arg(OpArgs args, std::size_t i,
                                                                      std::string_view name) {
  const OpValue& v = arg_at(args, i);
  if (v.is_bytes()) return std::span<const std::uint8_t>(v.bytes());
  if (v.is_json() && v.json().is_string()) {
    const std::string& s = v.json().as_string();
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  return std::unexpected(OpError::invalid_arg_type(name, "string or Uint8Array"));
}

std::expected<std::string_view, OpError> string_view_arg(OpArgs args, std::size_t i, std::string_view name) {
  const OpValue& v = arg_at(args, i);
  if (v.is_json() && v.json().is_string()) return std::string_view(v.json().as_string());
  return std::unexpected(OpError::invalid_arg_type(name, "string"));
}

// (data: bytes, url: boolean) -> string
OpResult op_base64_encode(OpState&, OpArgs args) {
  auto data = bytes_view_arg(args, 0, "data");
  if (!data) return std::unexpected(std::move(data.error()));
  return OpValue(base64_encode(*data, bool_arg(args, 1)));
}

// (input: string) -> bytes
OpResult op_base64_decode(OpState&, OpArgs args) {
  auto input = string_view_arg(args, 0, "input");
  if (!input) return std::unexpected(std::move(input.error()));
  return OpValue(base64_decode(*input));
}

// (data: bytes) -> string
OpResult op_hex_encode(OpState&, OpArgs args) {
  auto data = bytes_view_arg(args, 0, "data");
  if (!data) return std::unexpected(std::move(data.error()));
  return OpValue(hex_encode(*data));
}

// (input: string) -> bytes
OpResult op_hex_decode(OpState&, OpArgs args) {
  auto input = string_view_arg(args, 0, "input");
  if (!input) return std::unexpected(std::move(input.error()));
  return OpValue(hex_decode(*input));
}

// (input: string) -> bytes
OpResult op_latin1_encode(OpState&, OpArgs args) {
  auto input = string_view_arg(args, 0, "input");
  if (!input) return std::unexpected(std::move(input.error()));
  return OpValue(latin1_encode(*input));
}

// (data: bytes, ascii: boolean) -> string
OpResult op_latin1_decode(OpState&, OpArgs args) {
  auto data = bytes_view_arg(args, 0, "data");
  if (!data) return std::unexpected(std::move(data.error()));
  return OpValue(latin1_decode(*data, bool_arg(args, 1)));
}

// (input: string) -> bytes
OpResult op_utf16le_encode(OpState&, OpArgs args) {
  auto input = string_view_arg(args, 0, "input");
  if (!input) return std::unexpected(std::move(input.error()));
  return OpValue(utf16le_encode(*input));
}

// (data: bytes) -> string
OpResult op_utf16le_decode(OpState&, OpArgs args) {
  auto data = bytes_view_arg(args, 0, "data");
  if (!data) return std::unexpected(std::move(data.error()));
  return OpValue(utf16le_decode(*data));
}

// (a: bytes, b: bytes) -> -1, 0 or 1
OpResult op_bytes_compare(OpState&, OpArgs args) {
  auto a = bytes_view_arg(args, 0, "a");
  if (!a) return std::unexpected(std::move(a.error()));
  auto b = bytes_view_arg(args, 1, "b");
  if (!b) return std::unexpected(std::move(b.error()));
  return OpValue(compare(*a, *b));
}

// (haystack: bytes, needle: bytes, forward: boolean) -> position or -1
OpResult op_bytes_index_of(OpState&, OpArgs args) {
  auto haystack = bytes_view_arg(args, 0, "haystack");
  if (!haystack) return std::unexpected(std::move(haystack.error()));
  auto needle = bytes_view_arg(args, 1, "needle");
  if (!needle) return std::unexpected(std::move(needle.error()));
  return OpValue(static_cast<double>(index_of(*haystack, *needle, bool_arg(args, 2))));
}

// (data: bytes, size: number) -> bytes with every group of size bytes reversed
OpResult op_bytes_swap(OpState&, OpArgs args) {
  auto data = bytes_view_arg(args, 0, "data");
  if (!data) return std::unexpected(std::move(data.error()));
  auto size = number_arg(args, 1, "size");
  if (!size) return std::unexpected(std::move(size.error()));
  return OpValue(swap_groups(*data, to_unsigned(*size, 8)));
}

// (data: bytes) -> whether every byte is below 0x80
OpResult op_bytes_is_ascii(OpState&, OpArgs args) {
  auto data = bytes_view_arg(args, 0, "data");
  if (!data) return std::unexpected(std::move(data.error()));
  return OpValue(is_ascii(*data));
}

constexpr OpDecl kOps[] = {
    {"op_base64_encode", op_base64_encode},   {"op_base64_decode", op_base64_decode},
    {"op_hex_encode", op_hex_encode},         {"op_hex_decode", op_hex_decode},
    {"op_latin1_encode", op_latin1_encode},   {"op_latin1_decode", op_latin1_decode},
    {"op_utf16le_encode", op_utf16le_encode}, {"op_utf16le_decode", op_utf16le_decode},
    {"op_bytes_compare", op_bytes_compare},   {"op_bytes_index_of", op_bytes_index_of},
    {"op_bytes_swap", op_bytes_swap},         {"op_bytes_is_ascii", op_bytes_is_ascii},
};

}  // namespace

void register_ops(Extension& ext) { ext.add_ops(kOps); }

}  // namespace zelk::api::bytes
