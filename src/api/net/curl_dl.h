// libcurl, loaded on first use.
//
// libcurl links some thirty shared libraries (TLS, HTTP/2, IDN, LDAP, SSH, compression). Linked
// normally, every zelk start would load and relocate all of them, which tripled start-up time and doubled
// start-up memory for programs that never fetch. Instead the library is opened with dlopen the first time
// the fetch client needs it, and its functions are called through a table. Include this header instead of
// <curl/curl.h>: the curl_* names used by the fetch client become calls through the table.
#pragma once

#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

#include <string>

namespace zelk::api::net {

struct CurlApi {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_setopt) multi_setopt;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_assign) multi_assign;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_socket_action) multi_socket_action;
  decltype(&::curl_multi_strerror) multi_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_strerror) url_strerror;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_free) free;
  decltype(&::curl_easy_pause) easy_pause;
};

// The table, loading libcurl on the first call (thread-safe); nullptr when the library or one of its
// functions cannot be found. curl_load_error() then says why.
const CurlApi* curl_api();
std::string curl_load_error();

}  // namespace zelk::api::net

#ifndef ZELK_CURL_DL_IMPLEMENTATION
// curl.h defines these three as pass-through macros of its own.
#undef curl_easy_setopt
#undef curl_easy_getinfo
#undef curl_multi_setopt
#define curl_global_init(...) (::zelk::api::net::curl_api()->global_init(__VA_ARGS__))
#define curl_easy_init(...) (::zelk::api::net::curl_api()->easy_init(__VA_ARGS__))
#define curl_easy_cleanup(...) (::zelk::api::net::curl_api()->easy_cleanup(__VA_ARGS__))
#define curl_easy_setopt(...) (::zelk::api::net::curl_api()->easy_setopt(__VA_ARGS__))
#define curl_easy_getinfo(...) (::zelk::api::net::curl_api()->easy_getinfo(__VA_ARGS__))
#define curl_easy_pause(...) (::zelk::api::net::curl_api()->easy_pause(__VA_ARGS__))
#define curl_easy_strerror(...) (::zelk::api::net::curl_api()->easy_strerror(__VA_ARGS__))
#define curl_multi_init(...) (::zelk::api::net::curl_api()->multi_init(__VA_ARGS__))
#define curl_multi_cleanup(...) (::zelk::api::net::curl_api()->multi_cleanup(__VA_ARGS__))
#define curl_multi_setopt(...) (::zelk::api::net::curl_api()->multi_setopt(__VA_ARGS__))
#define curl_multi_add_handle(...) (::zelk::api::net::curl_api()->multi_add_handle(__VA_ARGS__))
#define curl_multi_remove_handle(...) (::zelk::api::net::curl_api()->multi_remove_handle(__VA_ARGS__))
#define curl_multi_assign(...) (::zelk::api::net::curl_api()->multi_assign(__VA_ARGS__))
#define curl_multi_info_read(...) (::zelk::api::net::curl_api()->multi_info_read(__VA_ARGS__))
#define curl_multi_socket_action(...) (::zelk::api::net::curl_api()->multi_socket_action(__VA_ARGS__))
#define curl_multi_strerror(...) (::zelk::api::net::curl_api()->multi_strerror(__VA_ARGS__))
#define curl_slist_append(...) (::zelk::api::net::curl_api()->slist_append(__VA_ARGS__))
#define curl_slist_free_all(...) (::zelk::api::net::curl_api()->slist_free_all(__VA_ARGS__))
#define curl_url(...) (::zelk::api::net::curl_api()->url(__VA_ARGS__))
#define curl_url_get(...) (::zelk::api::net::curl_api()->url_get(__VA_ARGS__))
#define curl_free(...) (::zelk::api::net::curl_api()->free(__VA_ARGS__))
#define curl_url_cleanup(...) (::zelk::api::net::curl_api()->url_cleanup(__VA_ARGS__))
#define curl_url_set(...) (::zelk::api::net::curl_api()->url_set(__VA_ARGS__))
#define curl_url_strerror(...) (::zelk::api::net::curl_api()->url_strerror(__VA_ARGS__))
#endif
