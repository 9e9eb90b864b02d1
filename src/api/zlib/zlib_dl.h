// zlib and brotli, loaded on first use.
//
// Most programs never compress anything, so neither library is mapped at start-up: each is opened with
// dlopen the first time a compression op runs, and its functions are called through a table:
// `libz()->deflate(...)`, `libbrotli()->BrotliEncoderCompressStream(...)`.
#pragma once

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <zlib.h>

#include <string>

namespace zelk::api::zlib {

#define ZELK_LIBZ_FUNCTIONS(X)                                                                          \
  X(deflateInit2_) X(inflateInit2_) X(deflate) X(inflate) X(deflateEnd) X(inflateEnd) X(deflateReset) \
  X(inflateReset) X(deflateParams) X(deflateSetDictionary) X(inflateSetDictionary) X(crc32)

#define ZELK_LIBBROTLIENC_FUNCTIONS(X)                                                     \
  X(BrotliEncoderCreateInstance) X(BrotliEncoderSetParameter) X(BrotliEncoderCompressStream) \
  X(BrotliEncoderDestroyInstance)

#define ZELK_LIBBROTLIDEC_FUNCTIONS(X)                                                         \
  X(BrotliDecoderCreateInstance) X(BrotliDecoderSetParameter) X(BrotliDecoderDecompressStream) \
  X(BrotliDecoderDestroyInstance) X(BrotliDecoderGetErrorCode) X(BrotliDecoderErrorString)

struct LibZ {
#define ZELK_DL_MEMBER(name) decltype(&::name) name;
  ZELK_LIBZ_FUNCTIONS(ZELK_DL_MEMBER)
};

struct LibBrotli {
  ZELK_LIBBROTLIENC_FUNCTIONS(ZELK_DL_MEMBER)
  ZELK_LIBBROTLIDEC_FUNCTIONS(ZELK_DL_MEMBER)
#undef ZELK_DL_MEMBER
};

// The tables, loading the libraries on the first call (thread-safe); nullptr when a library cannot be
// loaded, and the matching *_error() says why.
const LibZ* libz();
std::string libz_error();
const LibBrotli* libbrotli();
std::string libbrotli_error();

}  // namespace zelk::api::zlib
