// Fuzz target: the Buffer decoders and encoders (base64, hex, latin1, UTF-16LE, UTF-8 checks) on any
// bytes, with round trips that must hold.
#include <cstdint>
#include <string>
#include <string_view>

#include "api/bytes/codec.h"
#include "core/utf8.h"

// Feeds the same input to every codec, as bytes and as text; `__builtin_trap` turns a broken round
// trip into a crash that the fuzzer records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::api;
  std::span<const std::uint8_t> bytes(data, size);
  std::string_view text(reinterpret_cast<const char*>(data), size);

  zelk::Bytes b64 = bytes::base64_decode(text);
  std::string again = bytes::base64_encode(b64, false);
  // The round trip starts from the decoded bytes, not the input text, since arbitrary text need
  // not be canonical base64.
  if (bytes::base64_decode(again) != b64) __builtin_trap();
  (void)bytes::base64_encode(bytes, true);

  zelk::Bytes hex = bytes::hex_decode(text);
  if (bytes::hex_decode(bytes::hex_encode(hex)) != hex) __builtin_trap();
  // Hex-encoding any bytes must decode back to exactly those bytes.
  if (bytes::hex_decode(bytes::hex_encode(bytes)) != zelk::Bytes(data, data + size)) __builtin_trap();

  std::string latin1 = bytes::latin1_decode(bytes, false);
  (void)bytes::latin1_decode(bytes, true);
  // Latin-1 maps each byte to one character, so encoding the decoded text must give back the
  // input.
  if (bytes::latin1_encode(latin1) != zelk::Bytes(data, data + size)) __builtin_trap();

  std::string utf16 = bytes::utf16le_decode(bytes);
  (void)bytes::utf16le_encode(utf16);
  (void)bytes::utf16le_encode(text);

  (void)zelk::utf8_lossy(text);
  (void)zelk::utf8_decode(bytes, true);
  (void)bytes::is_ascii(bytes);
  if (size >= 2) {
    // `split` is in [0, size), so `first` and `subspan` stay in bounds; e.g. size 5 and data[0] =
    // 7 give split 2.
    std::size_t split = data[0] % size;
    (void)bytes::index_of(bytes, bytes.subspan(split), data[1] & 1);
    (void)bytes::compare(bytes.first(split), bytes.subspan(split));
  }
  // Swapping only runs on lengths that are a multiple of the group size, and swapping twice must
  // restore the input.
  for (std::size_t group : {2u, 4u, 8u}) {
    if (size % group == 0) {
      zelk::Bytes swapped = bytes::swap_groups(bytes, group);
      if (bytes::swap_groups(swapped, group) != zelk::Bytes(data, data + size)) __builtin_trap();
    }
  }
  return 0;
}
