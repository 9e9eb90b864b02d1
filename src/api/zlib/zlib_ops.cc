// The compression op family: zlib's deflate/inflate (with gzip and raw framing) and brotli, driven the way
// Node's zlib binding drives them, so that streams see the same output chunks and the same errors.
//
// A stream is a native context in a per-runtime table, addressed by id. Each write hands over its input
// once (moved out of the call's own argument copy) and returns the output as chunks of at most chunkSize
// bytes, cut where Node cuts them: the output buffer is shared between writes until it is full. A write
// stops early once it has produced `max_out` bytes and tells the caller to come back for the rest, which
// is how a stream waits for its reader (backpressure) in the middle of one large input.
//
// op_zlib_write runs on the calling thread (the *Sync functions); op_zlib_write_async runs the same work
// on the loop's worker pool. The stream's JavaScript side keeps at most one write in flight, and a busy
// flag refuses anything else that would touch the context meanwhile.
#include <atomic>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "api/api_extension.h"
#include "api/zlib/zlib_dl.h"

namespace zelk::api::zlib {

namespace {

enum Mode { kNone, kDeflate, kInflate, kGzip, kGunzip, kDeflateRaw, kInflateRaw, kUnzip, kBrotliDecode, kBrotliEncode };

// A write's status, the first element of its result.
enum Status { kConsumed = 0, kMoreOutput = 1, kEndedEarly = 2 };

const char* zlib_code(int err) {
  switch (err) {
    case Z_OK: return "Z_OK";
    case Z_STREAM_END: return "Z_STREAM_END";
    case Z_NEED_DICT: return "Z_NEED_DICT";
    case Z_ERRNO: return "Z_ERRNO";
    case Z_STREAM_ERROR: return "Z_STREAM_ERROR";
    case Z_DATA_ERROR: return "Z_DATA_ERROR";
    case Z_MEM_ERROR: return "Z_MEM_ERROR";
    case Z_BUF_ERROR: return "Z_BUF_ERROR";
    case Z_VERSION_ERROR: return "Z_VERSION_ERROR";
    default: return "Z_UNKNOWN_ERROR";
  }
}

OpError compression_error(std::string message, std::string code, int err) {
  return std::move(std::move(OpError::make("Error", std::move(message))).with_code(std::move(code)))
      .with_prop("errno", Json(err));
}

OpError coded(std::string cls, std::string message, std::string code) {
  return std::move(OpError::make(std::move(cls), std::move(message))).with_code(std::move(code));
}

struct Stream {
  int mode = kNone;
  z_stream z{};
  bool z_ready = false;
  BrotliEncoderState* enc = nullptr;
  BrotliDecoderState* dec = nullptr;
  int flush = 0;
  int level = 0, window_bits = 0, mem_level = 0, strategy = 0;
  Bytes dictionary;
  std::vector<std::pair<int, std::uint32_t>> brotli_params;
  Bytes input;
  std::size_t in_off = 0;
  std::size_t chunk = 16384;
  std::size_t out_space = 16384;  // room left in the output buffer Node would be filling
  int gzip_id_bytes = 0;
  std::atomic<bool> busy{false};

  bool is_deflate() const { return mode == kDeflate || mode == kGzip || mode == kDeflateRaw; }

  ~Stream() {
    if (z_ready) {
      if (is_deflate()) libz()->deflateEnd(&z);
      else libz()->inflateEnd(&z);
    }
    if (enc) libbrotli()->BrotliEncoderDestroyInstance(enc);
    if (dec) libbrotli()->BrotliDecoderDestroyInstance(dec);
  }

  std::optional<OpError> zlib_error(int err) {
    std::string message;
    switch (err) {
      case Z_OK:
      case Z_BUF_ERROR:
        if (z.avail_out != 0 && flush == Z_FINISH) message = "unexpected end of file";
        break;
      case Z_STREAM_END: break;
      case Z_NEED_DICT: message = dictionary.empty() ? "Missing dictionary" : "Bad dictionary"; break;
      default: message = "Zlib error"; break;
    }
    if (message.empty()) return std::nullopt;
    if (z.msg) message = z.msg;
    return compression_error(message, zlib_code(err), err);
  }

  // One pass of the engine over the pending input into `out`; returns the room left in `out`.
  std::expected<std::size_t, OpError> step(std::uint8_t* out, std::size_t out_len) {
    std::size_t avail_in = input.size() - in_off;
    const std::uint8_t* next_in = input.data() + in_off;
    if (mode == kBrotliEncode || mode == kBrotliDecode) {
      std::size_t avail_out = out_len;
      std::uint8_t* next_out = out;
      if (mode == kBrotliEncode) {
        if (!libbrotli()->BrotliEncoderCompressStream(enc, static_cast<BrotliEncoderOperation>(flush), &avail_in,
                                                      &next_in, &avail_out, &next_out, nullptr)) {
          return std::unexpected(compression_error("Compression failed", "ERR_BROTLI_COMPRESSION_FAILED", -1));
        }
      } else {
        auto r = libbrotli()->BrotliDecoderDecompressStream(dec, &avail_in, &next_in, &avail_out, &next_out, nullptr);
        if (r == BROTLI_DECODER_RESULT_ERROR) {
          int code = libbrotli()->BrotliDecoderGetErrorCode(dec);
          return std::unexpected(compression_error("Decompression failed",
                                                   std::string("ERR_") + libbrotli()->BrotliDecoderErrorString(
                                                                             static_cast<BrotliDecoderErrorCode>(code)),
                                                   code));
        }
        if (flush == BROTLI_OPERATION_FINISH && r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) {
          return std::unexpected(compression_error("unexpected end of file", "Z_BUF_ERROR", Z_BUF_ERROR));
        }
      }
      in_off = input.size() - avail_in;
      return avail_out;
    }
    const LibZ* Z = libz();
    z.next_in = const_cast<Bytef*>(next_in);
    z.avail_in = static_cast<uInt>(avail_in);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(out_len);
    int err = Z_OK;
    if (is_deflate()) {
      err = Z->deflate(&z, flush);
    } else {
      if (mode == kUnzip) detect_gzip();
      err = Z->inflate(&z, flush);
      if (mode != kInflateRaw && err == Z_NEED_DICT && !dictionary.empty()) {
        err = Z->inflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size()));
        if (err == Z_OK) err = Z->inflate(&z, flush);
        else if (err == Z_DATA_ERROR) err = Z_NEED_DICT;
      }
      // Input left after the end of a gzip member is another member (or, when it starts with a zero byte,
      // padding that ends the stream).
      while (z.avail_in > 0 && mode == kGunzip && err == Z_STREAM_END && z.next_in[0] != 0) {
        Z->inflateReset(&z);
        err = Z->inflate(&z, flush);
      }
    }
    in_off = input.size() - z.avail_in;
    if (auto e = zlib_error(err)) return std::unexpected(std::move(*e));
    return static_cast<std::size_t>(z.avail_out);
  }

  // Unzip reads gzip's two magic bytes to learn whether the input is gzip (so that members can follow).
  void detect_gzip() {
    const std::uint8_t* p = z.avail_in > 0 ? z.next_in : nullptr;
    std::size_t left = z.avail_in;
    if (gzip_id_bytes == 0) {
      if (!p) return;
      if (*p != 0x1f) {
        mode = kInflate;
        return;
      }
      gzip_id_bytes = 1;
      ++p;
      if (--left == 0) return;
    }
    if (gzip_id_bytes == 1) {
      if (!p) return;
      if (*p == 0x8b) {
        gzip_id_bytes = 2;
        mode = kGunzip;
      } else {
        mode = kInflate;
      }
    }
  }

  OpResult write(std::size_t max_out) {
    OpValue::List out;
    out.emplace_back(0);
    out.emplace_back(0);
    const std::size_t before = in_off;
    std::size_t total = 0;
    int status = kConsumed;
    for (;;) {
      Bytes buf(out_space);
      auto left = step(buf.data(), buf.size());
      if (!left) {
        input.clear();
        in_off = 0;
        return std::unexpected(std::move(left.error()));
      }
      const std::size_t have = out_space - *left;
      if (have > 0) {
        buf.resize(have);
        out.emplace_back(std::move(buf));
        total += have;
      }
      out_space -= have;
      if (*left == 0 || out_space == 0) out_space = chunk;
      if (*left != 0) {
        status = in_off < input.size() ? kEndedEarly : kConsumed;
        break;
      }
      if (total >= max_out) {
        status = kMoreOutput;
        break;
      }
    }
    out[0] = OpValue(status);
    out[1] = OpValue(static_cast<double>(in_off - before));
    if (status != kMoreOutput) {
      input.clear();
      input.shrink_to_fit();
      in_off = 0;
    }
    return OpValue(std::move(out));
  }

  std::optional<OpError> reset() {
    if (z_ready) {
      int err = is_deflate() ? libz()->deflateReset(&z) : libz()->inflateReset(&z);
      if (err != Z_OK) return compression_error("Failed to reset stream", zlib_code(err), err);
      if (mode == kGunzip || mode == kInflate) gzip_id_bytes = 0;
      if (auto e = set_dictionary()) return e;
    }
    if ((mode == kBrotliEncode || mode == kBrotliDecode) && !init_brotli()) {
      return compression_error("Initialization failed", "ERR_ZLIB_INITIALIZATION_FAILED", -1);
    }
    input.clear();
    in_off = 0;
    out_space = chunk;
    return std::nullopt;
  }

  // A fresh brotli instance with the stream's parameters (brotli has no reset of its own).
  bool init_brotli() {
    const LibBrotli* B = libbrotli();
    if (enc) B->BrotliEncoderDestroyInstance(enc);
    if (dec) B->BrotliDecoderDestroyInstance(dec);
    enc = nullptr;
    dec = nullptr;
    if (mode == kBrotliEncode) enc = B->BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
    else dec = B->BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!enc && !dec) return false;
    for (auto [key, value] : brotli_params) {
      bool ok = enc ? B->BrotliEncoderSetParameter(enc, static_cast<BrotliEncoderParameter>(key), value)
                    : B->BrotliDecoderSetParameter(dec, static_cast<BrotliDecoderParameter>(key), value);
      if (!ok) return false;
    }
    return true;
  }

  std::optional<OpError> set_dictionary() {
    if (dictionary.empty()) return std::nullopt;
    int err = Z_OK;
    if (mode == kDeflate || mode == kDeflateRaw) {
      err = libz()->deflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size()));
    } else if (mode == kInflateRaw) {
      err = libz()->inflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size()));
    }
    if (err != Z_OK) return compression_error("Failed to set dictionary", zlib_code(err), err);
    return std::nullopt;
  }
};

struct StreamTable {
  std::unordered_map<std::uint64_t, std::shared_ptr<Stream>> streams;
  std::uint64_t next = 1;
};

StreamTable& table(OpState& state) {
  if (StreamTable* t = state.try_get<StreamTable>()) return *t;
  return state.put(StreamTable{});
}

std::expected<std::shared_ptr<Stream>, OpError> stream_arg(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  auto& t = table(state);
  auto it = t.streams.find(static_cast<std::uint64_t>(*id));
  if (it == t.streams.end()) return std::unexpected(coded("Error", "zlib binding closed", "ERR_ZLIB_BINDING_CLOSED"));
  if (it->second->busy.load()) {
    return std::unexpected(coded("Error", "A write is already in progress on this stream", "ERR_INVALID_STATE"));
  }
  return it->second;
}

int int_arg(OpArgs args, std::size_t i) {
  const OpValue& v = arg_at(args, i);
  return v.is_json() && v.json().is_number() ? static_cast<int>(v.json().as_double()) : 0;
}

// (mode, chunkSize, level, windowBits, memLevel, strategy, dictionary | undefined, [[param, value]...]) -> id
OpResult op_zlib_new(OpState& state, OpArgs args) {
  auto s = std::make_shared<Stream>();
  s->mode = int_arg(args, 0);
  s->chunk = s->out_space = static_cast<std::size_t>(std::max(64, int_arg(args, 1)));
  s->level = int_arg(args, 2);
  s->window_bits = int_arg(args, 3);
  s->mem_level = int_arg(args, 4);
  s->strategy = int_arg(args, 5);
  if (arg_at(args, 6).is_bytes()) s->dictionary = arg_at(args, 6).bytes();
  if (s->mode == kBrotliEncode || s->mode == kBrotliDecode) {
    if (!libbrotli()) return std::unexpected(coded("Error", "brotli is not available: " + libbrotli_error(), "ERR_ZLIB_INITIALIZATION_FAILED"));
    const Json params = json_arg(args, 7);
    if (params.is_array()) {
      for (const Json& pair : params.as_array()) {
        if (!pair.is_array() || pair.as_array().size() != 2) continue;
        s->brotli_params.emplace_back(static_cast<int>(pair.as_array()[0].as_double()),
                                      static_cast<std::uint32_t>(pair.as_array()[1].as_double()));
      }
    }
    if (!s->init_brotli()) return std::unexpected(coded("Error", "Initialization failed", "ERR_ZLIB_INITIALIZATION_FAILED"));
  } else {
    const LibZ* Z = libz();
    if (!Z) return std::unexpected(coded("Error", "zlib is not available: " + libz_error(), "ERR_ZLIB_INITIALIZATION_FAILED"));
    int bits = s->window_bits;
    if (s->mode == kGzip || s->mode == kGunzip) bits += 16;
    if (s->mode == kUnzip) bits += 32;
    if (s->mode == kDeflateRaw || s->mode == kInflateRaw) bits = -bits;
    int err = s->is_deflate()
                  ? Z->deflateInit2_(&s->z, s->level, Z_DEFLATED, bits, s->mem_level, s->strategy, ZLIB_VERSION, sizeof(z_stream))
                  : Z->inflateInit2_(&s->z, bits, ZLIB_VERSION, sizeof(z_stream));
    if (err != Z_OK) return std::unexpected(coded("Error", "Initialization failed", "ERR_ZLIB_INITIALIZATION_FAILED"));
    s->z_ready = true;
    if (auto e = s->set_dictionary()) return std::unexpected(std::move(*e));
  }
  auto& t = table(state);
  std::uint64_t id = t.next++;
  t.streams.emplace(id, std::move(s));
  return OpValue(static_cast<double>(id));
}

// Takes the write's input: the call's argument vector is the op's own copy, so its bytes move, not copy.
void take_input(Stream& s, OpArgs args) {
  const OpValue& v = arg_at(args, 2);
  if (!v.is_bytes()) return;  // continuing the previous input
  s.input = std::move(const_cast<OpValue&>(v).bytes());
  s.in_off = 0;
}

std::size_t max_out_arg(OpArgs args) {
  const OpValue& v = arg_at(args, 3);
  if (v.is_json() && v.json().is_number() && v.json().as_double() > 0) return to_unsigned(v.json().as_double());
  return SIZE_MAX;
}

// (id, flush, input | undefined to continue, maxOut) -> [status, consumed, ...chunks]
OpResult op_zlib_write(OpState& state, OpArgs args) {
  auto s = stream_arg(state, args);
  if (!s) return std::unexpected(s.error());
  (*s)->flush = int_arg(args, 1);
  take_input(**s, args);
  return (*s)->write(max_out_arg(args));
}

AsyncOpResult op_zlib_write_async(OpState& state, OpArgs args) {
  auto s = stream_arg(state, args);
  if (!s) return std::unexpected(s.error());
  (*s)->flush = int_arg(args, 1);
  take_input(**s, args);
  (*s)->busy.store(true);
  PendingOp op;
  op.blocking = [s = std::move(*s), max_out = max_out_arg(args)]() -> OpResult {
    OpResult r = s->write(max_out);
    s->busy.store(false);
    return r;
  };
  return op;
}

// (id, level, strategy)
OpResult op_zlib_params(OpState& state, OpArgs args) {
  auto s = stream_arg(state, args);
  if (!s) return std::unexpected(s.error());
  Stream& st = **s;
  if (st.mode != kDeflate && st.mode != kGzip && st.mode != kDeflateRaw) return OpValue();
  st.z.avail_out = 0;
  int err = libz()->deflateParams(&st.z, int_arg(args, 1), int_arg(args, 2));
  if (err != Z_OK && err != Z_BUF_ERROR) return std::unexpected(compression_error("Failed to set parameters", zlib_code(err), err));
  st.level = int_arg(args, 1);
  st.strategy = int_arg(args, 2);
  return OpValue();
}

// (id)
OpResult op_zlib_reset(OpState& state, OpArgs args) {
  auto s = stream_arg(state, args);
  if (!s) return std::unexpected(s.error());
  if (auto e = (*s)->reset()) return std::unexpected(std::move(*e));
  return OpValue();
}

// (id): forgets the context; a write still in flight keeps it until it finishes.
OpResult op_zlib_close(OpState& state, OpArgs args) {
  auto id = number_arg(args, 0, "id");
  if (!id) return std::unexpected(id.error());
  table(state).streams.erase(static_cast<std::uint64_t>(*id));
  return OpValue();
}

// (data: bytes | string, value) -> the CRC-32 of data continuing from value
OpResult op_zlib_crc32(OpState&, OpArgs args) {
  const OpValue& v = arg_at(args, 0);
  const std::uint8_t* p = nullptr;
  std::size_t n = 0;
  if (v.is_bytes()) {
    p = v.bytes().data();
    n = v.bytes().size();
  } else if (v.is_json() && v.json().is_string()) {
    p = reinterpret_cast<const std::uint8_t*>(v.json().as_string().data());
    n = v.json().as_string().size();
  }
  const LibZ* Z = libz();
  if (!Z) return std::unexpected(coded("Error", "zlib is not available: " + libz_error(), "ERR_ZLIB_INITIALIZATION_FAILED"));
  uLong crc = static_cast<uLong>(to_unsigned(number_arg(args, 1, "value").value_or(0), 0xffffffffu));
  while (n > 0) {
    auto part = static_cast<uInt>(std::min<std::size_t>(n, 1u << 30));
    crc = Z->crc32(crc, p, part);
    p += part;
    n -= part;
  }
  return OpValue(static_cast<double>(crc));
}

constexpr OpDecl kOps[] = {
    {"op_zlib_new", op_zlib_new},       {"op_zlib_write", op_zlib_write}, {"op_zlib_params", op_zlib_params},
    {"op_zlib_reset", op_zlib_reset},   {"op_zlib_close", op_zlib_close}, {"op_zlib_crc32", op_zlib_crc32},
};

constexpr AsyncOpDecl kAsyncOps[] = {
    {"op_zlib_write_async", op_zlib_write_async},
};

}  // namespace

void register_ops(Extension& ext) {
  ext.add_ops(kOps);
  ext.add_async_ops(kAsyncOps);
}

}  // namespace zelk::api::zlib
