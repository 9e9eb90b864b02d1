/*
 * Opens libcrypto.so.3 once per process on the first libcrypto() call and fills the shared
 * LibCrypto table with dlsym. The table is handed out only if the open and every lookup succeeded;
 * otherwise load_error holds the first reason, which libcrypto_error() returns after forcing the
 * same load.
 */
#include "api/sys/libcrypto_dl.h"

#include <dlfcn.h>

#include <mutex>

namespace zelk::api::sys {

namespace {

std::once_flag load_once;
LibCrypto table;
bool loaded = false;
std::string load_error;

template <class F>
bool bind(void* lib, F& slot, const char* name) {
  slot = reinterpret_cast<F>(dlsym(lib, name));
  if (!slot) load_error = std::string("libcrypto has no ") + name;
  return slot != nullptr;
}

void load() {
  void* lib = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    load_error = why ? why : "libcrypto.so.3 could not be loaded";
    return;
  }
  // The library stays loaded for the rest of the process.
  loaded = true;
// The && chain stops at the first missing symbol, so load_error names that function and loaded
// stays false.
#define ZELK_LIBCRYPTO_BIND(name) loaded = loaded && bind(lib, table.name, #name);
  ZELK_LIBCRYPTO_FUNCTIONS(ZELK_LIBCRYPTO_BIND)
#undef ZELK_LIBCRYPTO_BIND
}

}  // namespace

const LibCrypto* libcrypto() {
  std::call_once(load_once, load);
  return loaded ? &table : nullptr;
}

std::string libcrypto_error() {
  libcrypto();
  return load_error;
}

}  // namespace zelk::api::sys
