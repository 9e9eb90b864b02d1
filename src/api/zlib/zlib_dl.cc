/*
 * Opens libz.so.1, or libbrotlienc.so.1 and libbrotlidec.so.1, with dlopen at most once per
 * process under a std::once_flag. It fills the matching function table by looking up each listed
 * symbol with dlsym. A table is handed out only when every lookup succeeded. Otherwise the first
 * failure's text stays in the error string, which the *_error() accessors return after forcing the
 * load.
 */
#include "api/zlib/zlib_dl.h"

#include <dlfcn.h>

#include <mutex>

namespace zelk::api::zlib {

namespace {

template <class F>
bool bind(void* lib, F& slot, const char* name, std::string& error) {
  slot = reinterpret_cast<F>(dlsym(lib, name));
  if (!slot) error = std::string("missing symbol ") + name;
  return slot != nullptr;
}

void* open(const char* file, std::string& error) {
  void* lib = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    error = why ? why : std::string(file) + " could not be loaded";
  }
  return lib;  // stays loaded for the rest of the process
}

std::once_flag z_once;
LibZ z_table;
bool z_loaded = false;
std::string z_error;

void load_z() {
  void* lib = open("libz.so.1", z_error);
  if (!lib) return;
  z_loaded = true;
// The && short-circuits, so binding stops at the first missing symbol and z_error keeps that
// symbol's name; libz() then returns nullptr.
#define ZELK_DL_BIND(name) z_loaded = z_loaded && bind(lib, z_table.name, #name, z_error);
  ZELK_LIBZ_FUNCTIONS(ZELK_DL_BIND)
}

std::once_flag b_once;
LibBrotli b_table;
bool b_loaded = false;
std::string b_error;

void load_brotli() {
  void* enc = open("libbrotlienc.so.1", b_error);
  if (!enc) return;
  void* dec = open("libbrotlidec.so.1", b_error);
  if (!dec) return;
  b_loaded = true;
#define ZELK_DL_BIND_ENC(name) b_loaded = b_loaded && bind(enc, b_table.name, #name, b_error);
#define ZELK_DL_BIND_DEC(name) b_loaded = b_loaded && bind(dec, b_table.name, #name, b_error);
  ZELK_LIBBROTLIENC_FUNCTIONS(ZELK_DL_BIND_ENC)
  ZELK_LIBBROTLIDEC_FUNCTIONS(ZELK_DL_BIND_DEC)
#undef ZELK_DL_BIND_ENC
#undef ZELK_DL_BIND_DEC
}
#undef ZELK_DL_BIND

}  // namespace

const LibZ* libz() {
  std::call_once(z_once, load_z);
  return z_loaded ? &z_table : nullptr;
}

std::string libz_error() {
  // Called only to make sure the load has run before z_error is read.
  libz();
  return z_error;
}

const LibBrotli* libbrotli() {
  std::call_once(b_once, load_brotli);
  return b_loaded ? &b_table : nullptr;
}

std::string libbrotli_error() {
  libbrotli();
  return b_error;
}

}  // namespace zelk::api::zlib
