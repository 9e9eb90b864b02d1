// Opens libcurl with dlopen on the first call to curl_api, fills one shared table of function
// pointers from it, and keeps the reason when that fails. std::call_once runs load at most once,
// even with concurrent callers, and the load state is only read after it. The macro defined first
// stops the header from turning curl_* names into calls through the table, so curl.h's real
// declarations stay visible here for the table's types.
#define ZELK_CURL_DL_IMPLEMENTATION 1
#include "api/net/curl_dl.h"

#include <dlfcn.h>

#include <mutex>

namespace zelk::api::net {

namespace {

std::once_flag load_once;
CurlApi api;
bool loaded = false;
std::string load_error;

template <class F>
bool bind(void* lib, F& slot, const char* name) {
  // On a miss, load_error names the symbol; the && chain in load stops at the first false, so it
  // names the first missing one.
  slot = reinterpret_cast<F>(dlsym(lib, name));
  if (!slot) load_error = std::string("libcurl has no ") + name;
  return slot != nullptr;
}

void load() {
  // RTLD_NOW resolves every symbol at open time, and RTLD_LOCAL keeps libcurl's symbols out of the
  // global namespace.
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    load_error = why ? why : "libcurl.so.4 could not be loaded";
    return;
  }
  // This is true only when every function binds; a partly filled table is never handed out.
  loaded = bind(lib, api.global_init, "curl_global_init") && bind(lib, api.easy_init, "curl_easy_init") &&
           bind(lib, api.easy_cleanup, "curl_easy_cleanup") && bind(lib, api.easy_setopt, "curl_easy_setopt") &&
           bind(lib, api.easy_getinfo, "curl_easy_getinfo") &&
           bind(lib, api.easy_strerror, "curl_easy_strerror") && bind(lib, api.multi_init, "curl_multi_init") &&
           bind(lib, api.multi_cleanup, "curl_multi_cleanup") &&
           bind(lib, api.multi_setopt, "curl_multi_setopt") &&
           bind(lib, api.multi_add_handle, "curl_multi_add_handle") &&
           bind(lib, api.multi_remove_handle, "curl_multi_remove_handle") &&
           bind(lib, api.multi_assign, "curl_multi_assign") &&
           bind(lib, api.multi_info_read, "curl_multi_info_read") &&
           bind(lib, api.multi_socket_action, "curl_multi_socket_action") &&
           bind(lib, api.multi_strerror, "curl_multi_strerror") &&
           bind(lib, api.slist_append, "curl_slist_append") &&
           bind(lib, api.slist_free_all, "curl_slist_free_all") && bind(lib, api.url, "curl_url") &&
           bind(lib, api.url_cleanup, "curl_url_cleanup") && bind(lib, api.url_set, "curl_url_set") &&
           bind(lib, api.url_strerror, "curl_url_strerror") && bind(lib, api.url_get, "curl_url_get") &&
           bind(lib, api.free, "curl_free") && bind(lib, api.easy_pause, "curl_easy_pause");
  // The library stays loaded for the rest of the process: handles may outlive any one runtime.
}

}  // namespace

const CurlApi* curl_api() {
  std::call_once(load_once, load);
  return loaded ? &api : nullptr;
}

std::string curl_load_error() {
  // Forces the load attempt so the text is final; it stays empty when the library loaded.
  curl_api();
  return load_error;
}

}  // namespace zelk::api::net
