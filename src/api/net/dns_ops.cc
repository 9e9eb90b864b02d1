// Name resolution: getaddrinfo and getnameinfo on the loop's worker pool (dns.lookup, dns.lookupService).
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include <uv.h>

#include "api/net/net_families.h"

namespace zelk::api::net {

namespace {

// Node's wording: "getaddrinfo ENOTFOUND example.invalid", with errno/code/syscall/hostname.
OpError gai_error(int rc, std::string_view syscall, const std::string& host) {
  int uverr = rc == EAI_SYSTEM ? -errno : uv_translate_sys_error(0);
  const char* code;
  switch (rc) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
      code = "ENOTFOUND";
      uverr = UV_EAI_NONAME;
      break;
    case EAI_AGAIN: code = "EAI_AGAIN"; uverr = UV_EAI_AGAIN; break;
    case EAI_FAIL: code = "EAI_FAIL"; uverr = UV_EAI_FAIL; break;
    case EAI_FAMILY: code = "EAI_FAMILY"; uverr = UV_EAI_FAMILY; break;
    case EAI_MEMORY: code = "EAI_MEMORY"; uverr = UV_EAI_MEMORY; break;
    case EAI_SERVICE: code = "EAI_SERVICE"; uverr = UV_EAI_SERVICE; break;
    case EAI_BADFLAGS: code = "EAI_BADFLAGS"; uverr = UV_EAI_BADFLAGS; break;
    default: code = rc == EAI_SYSTEM ? uv_err_name(uverr) : "EAI_FAIL"; break;
  }
  OpError e = OpError::make("Error", std::string(syscall) + " " + code + " " + host);
  e.props["code"] = Json(std::string(code));
  e.props["errno"] = Json(uverr);
  e.props["syscall"] = Json(std::string(syscall));
  e.props["hostname"] = Json(host);
  return e;
}

// op_dns_lookup(host, family 0|4|6, hints) -> [{address, family}] in the resolver's order
OpResult op_dns_lookup(OpState&, OpArgs args) {
  auto host = string_arg(args, 0, "hostname");
  if (!host) return std::unexpected(host.error());
  int family = 0;
  if (const OpValue& f = arg_at(args, 1); f.is_json() && f.json().is_number()) family = static_cast<int>(f.json().as_double());
  int flags = 0;
  if (const OpValue& h = arg_at(args, 2); h.is_json() && h.json().is_number()) flags = static_cast<int>(h.json().as_double());
  addrinfo hints{};
  hints.ai_family = family == 4 ? AF_INET : family == 6 ? AF_INET6 : AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  addrinfo* found = nullptr;
  int rc = ::getaddrinfo(host->c_str(), nullptr, &hints, &found);
  if (rc != 0) return std::unexpected(gai_error(rc, "getaddrinfo", *host));
  JsonArray out;
  for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
    char text[INET6_ADDRSTRLEN] = {0};
    int fam = 0;
    if (ai->ai_family == AF_INET) {
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr, text, sizeof text);
      fam = 4;
    } else if (ai->ai_family == AF_INET6) {
      inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(ai->ai_addr)->sin6_addr, text, sizeof text);
      fam = 6;
    } else {
      continue;
    }
    JsonObject rec;
    rec["address"] = std::string(text);
    rec["family"] = fam;
    out.push_back(Json(std::move(rec)));
  }
  ::freeaddrinfo(found);
  return OpValue(std::move(out));
}

// op_dns_lookup_service(address, port) -> [hostname, service]
OpResult op_dns_lookup_service(OpState&, OpArgs args) {
  auto addr = string_arg(args, 0, "address");
  if (!addr) return std::unexpected(addr.error());
  auto port = number_arg(args, 1, "port");
  if (!port) return std::unexpected(port.error());
  sockaddr_storage ss{};
  socklen_t len = 0;
  if (uv_ip4_addr(addr->c_str(), static_cast<int>(*port), reinterpret_cast<sockaddr_in*>(&ss)) == 0) {
    len = sizeof(sockaddr_in);
  } else if (uv_ip6_addr(addr->c_str(), static_cast<int>(*port), reinterpret_cast<sockaddr_in6*>(&ss)) == 0) {
    len = sizeof(sockaddr_in6);
  } else {
    return std::unexpected(OpError::make("TypeError", "The argument 'address' is invalid. Received '" + *addr + "'")
                               .with_code("ERR_INVALID_ARG_VALUE"));
  }
  char host[NI_MAXHOST];
  char serv[NI_MAXSERV];
  int rc = ::getnameinfo(reinterpret_cast<sockaddr*>(&ss), len, host, sizeof host, serv, sizeof serv, NI_NAMEREQD);
  if (rc != 0) return std::unexpected(gai_error(rc, "getnameinfo", *addr));
  return OpValue(JsonArray{Json(std::string(host)), Json(std::string(serv))});
}

}  // namespace

void register_dns_ops(Extension& ext) {
  ext.add_op_with_async_twin("op_dns_lookup", op_dns_lookup);
  ext.add_op_with_async_twin("op_dns_lookup_service", op_dns_lookup_service);
}

}  // namespace zelk::api::net
