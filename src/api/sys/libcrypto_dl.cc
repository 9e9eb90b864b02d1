#define ZELK_LIBCRYPTO_DL_IMPLEMENTATION 1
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
  loaded = bind(lib, table.md5, "EVP_md5") && bind(lib, table.sha1, "EVP_sha1") &&
           bind(lib, table.sha256, "EVP_sha256") && bind(lib, table.sha384, "EVP_sha384") &&
           bind(lib, table.sha512, "EVP_sha512") && bind(lib, table.digest, "EVP_Digest") &&
           bind(lib, table.hmac, "HMAC") && bind(lib, table.rand_bytes, "RAND_bytes");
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
