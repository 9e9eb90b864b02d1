// Name resolution: getaddrinfo and getnameinfo on the loop's worker pool (dns.lookup, dns.lookupService), and
// DNS queries through the C library's resolver (the resolve* family).
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <arpa/nameser.h>
#include <resolv.h>

#include <cerrno>
#include <cstring>

#include <uv.h>

#include "api/net/net_families.h"

namespace zelk::api::net {

namespace {

// Node's wording: "getaddrinfo ENOTFOUND example.invalid", with errno/code/syscall/hostname.
OpError gai_error(int rc, std::string_view syscall, const std::string& host) {
  // For EAI_SYSTEM the cause is in errno, negated into libuv's numbering. The switch below
  // replaces this value for every named resolver code.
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
    // For a system error the code is libuv's name for the errno. Any code not listed is reported
    // as EAI_FAIL.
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
  // Only a number selects a family: 4 gives AF_INET and 6 gives AF_INET6, while any other value,
  // such as 5 or a string, leaves AF_UNSPEC, which returns both families.
  if (const OpValue& f = arg_at(args, 1); f.is_json() && f.json().is_number()) family = static_cast<int>(f.json().as_double());
  int flags = 0;
  if (const OpValue& h = arg_at(args, 2); h.is_json() && h.json().is_number()) flags = static_cast<int>(h.json().as_double());
  addrinfo hints{};
  hints.ai_family = family == 4 ? AF_INET : family == 6 ? AF_INET6 : AF_UNSPEC;
  // Fixing one socket type keeps each address from appearing once per socket type in the list.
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
      // Records of other families are skipped, so the result can be empty even though getaddrinfo
      // succeeded.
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
  // The text is tried as IPv4 first, then as IPv6; len must match the form that parsed for
  // getnameinfo.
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
  // NI_NAMEREQD makes a missing reverse name an error (ENOTFOUND) instead of returning the numeric
  // address as the host.
  int rc = ::getnameinfo(reinterpret_cast<sockaddr*>(&ss), len, host, sizeof host, serv, sizeof serv, NI_NAMEREQD);
  if (rc != 0) return std::unexpected(gai_error(rc, "getnameinfo", *addr));
  return OpValue(JsonArray{Json(std::string(host)), Json(std::string(serv))});
}

// Maps a record type name to its numeric resolver type. CAA uses its type number 257 directly, and
// an unknown name gives -1, which op_dns_query reports as "ENOTIMP".
int rr_type(const std::string& t) {
  if (t == "A") return ns_t_a;
  if (t == "AAAA") return ns_t_aaaa;
  if (t == "CNAME") return ns_t_cname;
  if (t == "MX") return ns_t_mx;
  if (t == "NS") return ns_t_ns;
  if (t == "PTR") return ns_t_ptr;
  if (t == "SOA") return ns_t_soa;
  if (t == "SRV") return ns_t_srv;
  if (t == "TXT") return ns_t_txt;
  if (t == "CAA") return 257;
  if (t == "NAPTR") return ns_t_naptr;
  if (t == "ANY") return ns_t_any;
  return -1;
}

// Names in rdata may point back into the whole message, so they are expanded against the message
// bounds. A malformed name gives "".
std::string expand(const ns_msg& msg, const unsigned char* at) {
  char name[NS_MAXDNAME];
  if (dn_expand(ns_msg_base(msg), ns_msg_end(msg), at, name, sizeof name) < 0) return {};
  return name;
}

// One answer record as Node shapes it for its type; null for a record of another type.
Json record_of(const ns_msg& msg, const ns_rr& rr, int want) {
  int type = ns_rr_type(rr);
  // ANY accepts every type, and then each record carries a "type" field. Otherwise a record of
  // another type, such as a CNAME in an A answer, is dropped by the caller.
  if (want != ns_t_any && type != want) return Json(nullptr);
  const unsigned char* d = ns_rr_rdata(rr);
  std::size_t len = ns_rr_rdlen(rr);
  JsonObject o;
  char text[INET6_ADDRSTRLEN];
  switch (type) {
    case ns_t_a:
      // rdata that is not exactly the address size yields null, so the record is skipped.
      if (len != 4) return Json(nullptr);
      inet_ntop(AF_INET, d, text, sizeof text);
      o["address"] = std::string(text);
      o["ttl"] = static_cast<double>(ns_rr_ttl(rr));
      if (want == ns_t_any) o["type"] = "A";
      return Json(std::move(o));
    case ns_t_aaaa:
      if (len != 16) return Json(nullptr);
      inet_ntop(AF_INET6, d, text, sizeof text);
      o["address"] = std::string(text);
      o["ttl"] = static_cast<double>(ns_rr_ttl(rr));
      if (want == ns_t_any) o["type"] = "AAAA";
      return Json(std::move(o));
    case ns_t_cname:
    case ns_t_ns:
    case ns_t_ptr:
      // For a single-type query these are plain name strings; only ANY wraps them in objects.
      if (want == ns_t_any) {
        o["value"] = expand(msg, d);
        o["type"] = type == ns_t_cname ? "CNAME" : type == ns_t_ns ? "NS" : "PTR";
        return Json(std::move(o));
      }
      return Json(expand(msg, d));
    case ns_t_mx:
      // MX rdata is a 16-bit priority followed by the exchange name at offset 2.
      if (len < 3) return Json(nullptr);
      o["exchange"] = expand(msg, d + 2);
      o["priority"] = static_cast<double>(ns_get16(d));
      if (want == ns_t_any) o["type"] = "MX";
      return Json(std::move(o));
    case ns_t_srv:
      // SRV rdata is priority, weight and port (16 bits each), then the target name at offset 6.
      if (len < 7) return Json(nullptr);
      o["name"] = expand(msg, d + 6);
      o["port"] = static_cast<double>(ns_get16(d + 4));
      o["priority"] = static_cast<double>(ns_get16(d));
      o["weight"] = static_cast<double>(ns_get16(d + 2));
      if (want == ns_t_any) o["type"] = "SRV";
      return Json(std::move(o));
    case ns_t_txt: {
      JsonArray parts;
      // TXT rdata is a run of length-prefixed strings. For example, bytes 3 a b c 1 d give ["abc",
      // "d"]. A length that runs past the end stops the loop and keeps the strings read so far.
      for (std::size_t i = 0; i < len;) {
        std::size_t n = d[i];
        if (i + 1 + n > len) break;
        parts.push_back(Json(std::string(reinterpret_cast<const char*>(d + i + 1), n)));
        i += 1 + n;
      }
      if (want == ns_t_any) {
        o["entries"] = std::move(parts);
        o["type"] = "TXT";
        return Json(std::move(o));
      }
      return Json(std::move(parts));
    }
    case ns_t_soa: {
      char a[NS_MAXDNAME];
      char b[NS_MAXDNAME];
      // SOA rdata is two names, then five 32-bit numbers (20 bytes). The check below requires both
      // names plus those 20 bytes to fit in the rdata.
      int n1 = dn_expand(ns_msg_base(msg), ns_msg_end(msg), d, a, sizeof a);
      if (n1 < 0) return Json(nullptr);
      int n2 = dn_expand(ns_msg_base(msg), ns_msg_end(msg), d + n1, b, sizeof b);
      if (n2 < 0 || static_cast<std::size_t>(n1 + n2 + 20) > len) return Json(nullptr);
      const unsigned char* p = d + n1 + n2;
      o["nsname"] = std::string(a);
      o["hostmaster"] = std::string(b);
      o["serial"] = static_cast<double>(ns_get32(p));
      o["refresh"] = static_cast<double>(ns_get32(p + 4));
      o["retry"] = static_cast<double>(ns_get32(p + 8));
      o["expire"] = static_cast<double>(ns_get32(p + 12));
      o["minttl"] = static_cast<double>(ns_get32(p + 16));
      if (want == ns_t_any) o["type"] = "SOA";
      return Json(std::move(o));
    }
    case 257: {  // CAA: flags, tag length, tag, value
      // The layout is flags, tag length and tag, with the value taking the rest. With tag length 5
      // ("issue"), the value starts at d + 7 and is len - 7 bytes long.
      if (len < 2 || 2u + d[1] > len) return Json(nullptr);
      std::string tag(reinterpret_cast<const char*>(d + 2), d[1]);
      // "critical" is the whole flags byte, not just one bit of it.
      o["critical"] = static_cast<double>(d[0]);
      o[tag] = std::string(reinterpret_cast<const char*>(d + 2 + d[1]), len - 2 - d[1]);
      if (want == ns_t_any) o["type"] = "CAA";
      return Json(std::move(o));
    }
    default:
      return Json(nullptr);
  }
}

// op_dns_query(name, type, servers | null) -> records, or the code of the failure as a string (ENOTFOUND,
// ENODATA, ESERVFAIL, ETIMEOUT, ECONNREFUSED, EBADRESP)
OpResult op_dns_query(OpState&, OpArgs args) {
  auto name = string_arg(args, 0, "name");
  if (!name) return std::unexpected(name.error());
  auto type_name = string_arg(args, 1, "rrtype");
  if (!type_name) return std::unexpected(type_name.error());
  int type = rr_type(*type_name);
  // Failures of the query itself are returned as code strings rather than rejections, so the
  // caller can build its own error.
  if (type < 0) return OpValue("ENOTIMP");
  struct __res_state state {};
  // res_ninit reads the system resolver configuration into this private state, so the query does
  // not touch the shared global resolver.
  if (res_ninit(&state) != 0) return OpValue("EFILE");
  state.retry = 2;
  Json servers = json_arg(args, 2);
  if (servers.is_array() && !servers.as_array().empty()) {
    int n = 0;
    for (const Json& sv : servers.as_array()) {
      // At most MAXNS servers are used; entries that are not strings, or that do not parse, are
      // skipped.
      if (!sv.is_string() || n >= MAXNS) continue;
      std::string text = sv.as_string();
      int port = 53;
      if (auto colon = text.rfind(':'); colon != std::string::npos && text.find(':') == colon) {
        port = std::atoi(text.c_str() + colon + 1);
        text = text.substr(0, colon);
      }
      sockaddr_in sin{};
      if (uv_ip4_addr(text.c_str(), port, &sin) != 0) continue;
      state.nsaddr_list[n++] = sin;
    }
    // When no entry is usable, the configured servers are kept.
    if (n > 0) state.nscount = n;
  }
  // The buffer holds the largest possible DNS message, so a long answer is never cut short.
  std::vector<unsigned char> answer(65536);
  // errno is cleared so that a failure which sets no errno reads as 0 below and maps to
  // "ETIMEOUT".
  errno = 0;
  int len = res_nquery(&state, name->c_str(), ns_c_in, type, answer.data(), static_cast<int>(answer.size()));
  // Both error values are captured before res_nclose, which could change errno.
  int herr = state.res_h_errno;
  int sys = errno;
  res_nclose(&state);
  if (len < 0) {
    // h_errno picks the failure kind and errno refines it. For example, TRY_AGAIN with
    // ECONNREFUSED gives "ECONNREFUSED", and TRY_AGAIN with no errno gives "ETIMEOUT".
    switch (herr) {
      case HOST_NOT_FOUND: return OpValue("ENOTFOUND");
      case NO_DATA: return OpValue("ENODATA");
      case TRY_AGAIN:
        if (sys == ECONNREFUSED) return OpValue("ECONNREFUSED");
        return OpValue(sys == ETIMEDOUT || sys == 0 ? "ETIMEOUT" : "ESERVFAIL");
      default: return OpValue(sys == ECONNREFUSED ? "ECONNREFUSED" : "ESERVFAIL");
    }
  }
  ns_msg msg;
  if (ns_initparse(answer.data(), len, &msg) != 0) return OpValue("EBADRESP");
  JsonArray out;
  int count = ns_msg_count(msg, ns_s_an);
  for (int i = 0; i < count; ++i) {
    ns_rr rr;
    if (ns_parserr(&msg, ns_s_an, i, &rr) != 0) return OpValue("EBADRESP");
    Json rec = record_of(msg, rr, type);
    // Records that do not match the asked type, or that are malformed, come back null and are left
    // out.
    if (!rec.is_null()) out.push_back(std::move(rec));
  }
  // An answer with no usable records reads as "ENODATA", as when the name had no data at all.
  if (out.empty()) return OpValue("ENODATA");
  // SOA results are one object, not a list.
  if (type == ns_t_soa) return OpValue(out.front());
  return OpValue(std::move(out));
}

// op_dns_servers() -> the resolver's name servers from the system configuration
OpResult op_dns_servers(OpState&, OpArgs) {
  struct __res_state state {};
  JsonArray out;
  // When the configuration cannot be read, the result is an empty list rather than an error.
  if (res_ninit(&state) != 0) return OpValue(std::move(out));
  for (int i = 0; i < state.nscount; ++i) {
    char text[INET6_ADDRSTRLEN] = {0};
    const sockaddr_in& sin = state.nsaddr_list[i];
    // Only IPv4 entries are reported.
    if (sin.sin_family != AF_INET) continue;
    inet_ntop(AF_INET, &sin.sin_addr, text, sizeof text);
    std::string entry = text;
    // The port is added only when it differs from the DNS default 53, so the text takes the same
    // "host:port" form op_dns_query accepts.
    if (ntohs(sin.sin_port) != 53) entry += ":" + std::to_string(ntohs(sin.sin_port));
    out.push_back(Json(entry));
  }
  res_nclose(&state);
  return OpValue(std::move(out));
}

}  // namespace

void register_dns_ops(Extension& ext) {
  // The query and both lookups are registered with async twins; the server list is registered only
  // as a plain op.
  ext.add_op_with_async_twin("op_dns_query", op_dns_query);
  ext.add_op("op_dns_servers", op_dns_servers);
  ext.add_op_with_async_twin("op_dns_lookup", op_dns_lookup);
  ext.add_op_with_async_twin("op_dns_lookup_service", op_dns_lookup_service);
}

}  // namespace zelk::api::net
