/*
 * Opens libssl.so.3 once, under call_once, and fills a table with every function named in
 * ZELK_SSL_FUNCTIONS. The table is handed out only if every symbol bound, and load_error keeps the
 * first failure.
 */
#include "api/net/libssl_dl.h"

#include <dlfcn.h>

#include <mutex>

namespace zelk::api::net {

namespace {

std::once_flag load_once;
SslApi table;
bool loaded = false;
std::string load_error;

template <class F>
bool bind(void* lib, F& slot, const char* name) {
  slot = reinterpret_cast<F>(dlsym(lib, name));
  // Only the first missing symbol is recorded, so the error names one function.
  if (!slot && load_error.empty()) load_error = std::string("libssl has no ") + name;
  return slot != nullptr;
}

void load() {
  void* lib = dlopen("libssl.so.3", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    load_error = why ? why : "libssl.so.3 could not be loaded";
    return;
  }
  // Symbols of libcrypto are found through libssl's own dependency. The library stays loaded.
  bool ok = true;
// Calling bind before && ok binds every symbol even after a failure.
#define ZELK_SSL_BIND(name) ok = bind(lib, table.name, #name) && ok;
  ZELK_SSL_FUNCTIONS(ZELK_SSL_BIND)
#undef ZELK_SSL_BIND
  loaded = ok;
}

}  // namespace

const SslApi* ssl_api() {
  std::call_once(load_once, load);
  return loaded ? &table : nullptr;
}

std::string ssl_load_error() {
  // Ensures loading has run; load_error stays empty after a full load.
  ssl_api();
  return load_error;
}

}  // namespace zelk::api::net
