// The url family: WHATWG URL parsing, the URL setters and IDNA host conversion, all on ada-url.
//
// A parsed URL crosses to JavaScript as its href and the offsets of its components in it (href is always
// ASCII, so byte offsets are string offsets). A failed parse or a setter that refuses its value gives null.
#include <ada.h>

#include <array>
#include <string>

#include "api/api_extension.h"

namespace zelk::api::url {

namespace {

// href, then the offsets into it: protocol end, username end, host start, host end, port, pathname start,
// search start, hash start; -1 for a port, search or hash that is absent.
OpValue components(const ada::url_aggregator& u) {
  const ada::url_components& c = u.get_components();
  auto offset = [](uint32_t v) { return v == ada::url_components::omitted ? Json(-1) : Json(v); };
  JsonArray out;
  out.reserve(9);
  out.emplace_back(u.get_href());
  out.push_back(offset(c.protocol_end));
  out.push_back(offset(c.username_end));
  out.push_back(offset(c.host_start));
  out.push_back(offset(c.host_end));
  out.push_back(offset(c.port));
  out.push_back(offset(c.pathname_start));
  out.push_back(offset(c.search_start));
  out.push_back(offset(c.hash_start));
  return OpValue(std::move(out));
}

// (input, base?, check): the components, or null when input (against base, if given) is not a valid URL;
// with check true, only whether it is valid.
OpResult op_url_parse(OpState&, OpArgs args) {
  auto input = string_arg(args, 0, "input");
  if (!input) return std::unexpected(input.error());
  auto base_text = optional_string_arg(args, 1);
  if (bool_arg(args, 2)) {
    std::string_view base_view;
    if (base_text) base_view = *base_text;
    return OpValue(ada::can_parse(*input, base_text ? &base_view : nullptr));
  }
  if (base_text) {
    auto base = ada::parse<ada::url_aggregator>(*base_text);
    if (!base) return OpValue(Json(nullptr));
    auto u = ada::parse<ada::url_aggregator>(*input, &*base);
    if (!u) return OpValue(Json(nullptr));
    return components(*u);
  }
  auto u = ada::parse<ada::url_aggregator>(*input);
  if (!u) return OpValue(Json(nullptr));
  return components(*u);
}

// (href): the origin of a valid URL, serialised.
OpResult op_url_origin(OpState&, OpArgs args) {
  auto href = string_arg(args, 0, "href");
  if (!href) return std::unexpected(href.error());
  auto u = ada::parse<ada::url_aggregator>(*href);
  if (!u) return OpValue(std::string("null"));
  return OpValue(u->get_origin());
}

// (href, field, value): href with one component replaced the way the URL setters do it. field is one of
// href, protocol, username, password, host, hostname, port, pathname, search, hash. Null when the setter
// refuses the value (the URL then stays as it was).
OpResult op_url_set(OpState&, OpArgs args) {
  auto href = string_arg(args, 0, "href");
  if (!href) return std::unexpected(href.error());
  auto field = string_arg(args, 1, "field");
  if (!field) return std::unexpected(field.error());
  auto value = string_arg(args, 2, "value");
  if (!value) return std::unexpected(value.error());
  auto u = ada::parse<ada::url_aggregator>(*href);
  if (!u) return OpValue(Json(nullptr));
  const std::string& f = *field;
  bool ok = true;
  if (f == "href") ok = u->set_href(*value);
  else if (f == "protocol") ok = u->set_protocol(*value);
  else if (f == "username") ok = u->set_username(*value);
  else if (f == "password") ok = u->set_password(*value);
  else if (f == "host") ok = u->set_host(*value);
  else if (f == "hostname") ok = u->set_hostname(*value);
  else if (f == "port") ok = u->set_port(*value);
  else if (f == "pathname") ok = u->set_pathname(*value);
  else if (f == "search") u->set_search(*value);
  else if (f == "hash") u->set_hash(*value);
  else return std::unexpected(OpError::make("TypeError", "unknown URL field " + f));
  if (!ok) return OpValue(Json(nullptr));
  return components(*u);
}

// (domain, mode): mode 0 gives the domain as a special URL's host would hold it, mode 1 the same with
// Punycode labels in Unicode, "" for both when it is not a valid host; mode 2 gives the plain IDNA ASCII
// form (no host rules, so "09" stays "09"), "" when IDNA rejects it.
OpResult op_url_domain(OpState&, OpArgs args) {
  auto domain = string_arg(args, 0, "domain");
  if (!domain) return std::unexpected(domain.error());
  auto mode = number_arg(args, 1, "mode");
  if (!mode) return std::unexpected(mode.error());
  if (domain->empty()) return OpValue(std::string());
  if (*mode == 2) return OpValue(ada::idna::to_ascii(*domain));
  // A special scheme, so the host goes through the domain rules rather than the opaque-host ones.
  auto u = ada::parse<ada::url_aggregator>("ws://x");
  if (!u || !u->set_hostname(*domain)) return OpValue(std::string());
  std::string host(u->get_hostname());
  if (*mode == 1) return OpValue(ada::idna::to_unicode(host));
  return OpValue(std::move(host));
}

constexpr std::array<OpDecl, 4> kOps = {{
    {"op_url_parse", &op_url_parse},
    {"op_url_origin", &op_url_origin},
    {"op_url_set", &op_url_set},
    {"op_url_domain", &op_url_domain},
}};

}  // namespace

void register_ops(Extension& ext) { ext.add_ops(kOps); }

}  // namespace zelk::api::url
