#include "api/intl/icu_dl.h"

#include <dlfcn.h>

#include <mutex>

namespace zelk::api::intl {

namespace {

std::once_flag load_once;
Icu table;
bool loaded = false;
std::string load_error;

// The installed ICU: the build's own major version first, then newer and older ones.
void* open_i18n(int& major) {
  auto try_open = [&](int v) -> void* {
    std::string name = "libicui18n.so." + std::to_string(v);
    void* lib = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib) major = v;
    return lib;
  };
  if (void* lib = try_open(U_ICU_VERSION_MAJOR_NUM)) return lib;
  for (int v = U_ICU_VERSION_MAJOR_NUM + 1; v <= U_ICU_VERSION_MAJOR_NUM + 30; ++v) {
    if (void* lib = try_open(v)) return lib;
  }
  for (int v = U_ICU_VERSION_MAJOR_NUM - 1; v >= 60; --v) {
    if (void* lib = try_open(v)) return lib;
  }
  return nullptr;
}

template <class F>
bool bind(void* lib, const std::string& suffix, F& slot, const char* name) {
  // dlsym on the i18n library also searches what it depends on (the common library).
  void* sym = dlsym(lib, (std::string(name) + suffix).c_str());
  if (!sym) sym = dlsym(lib, name);
  slot = reinterpret_cast<F>(sym);
  if (!slot) load_error = std::string("the ICU library has no ") + name + suffix;
  return slot != nullptr;
}

void load() {
  int major = 0;
  void* lib = open_i18n(major);
  if (!lib) {
    load_error = "the ICU library (libicui18n.so." + std::to_string(U_ICU_VERSION_MAJOR_NUM) +
                 ", Debian package libicu" + std::to_string(U_ICU_VERSION_MAJOR_NUM) + ") could not be loaded";
    return;
  }
  // The library stays loaded for the rest of the process.
  std::string suffix(1, '_');
  suffix += std::to_string(major);
  bool ok = true;
#define ZELK_ICU_BIND(name) ok = ok && bind(lib, suffix, table.name, #name);
  ZELK_ICU_FUNCTIONS(ZELK_ICU_BIND)
#undef ZELK_ICU_BIND
  loaded = ok;
}

}  // namespace

const Icu* icu() {
  std::call_once(load_once, load);
  return loaded ? &table : nullptr;
}

std::string icu_error() {
  icu();
  return load_error;
}

}  // namespace zelk::api::intl
