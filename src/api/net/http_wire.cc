/*
 * Turns request targets and request header lines into the forms handed to JavaScript, and writes
 * response heads and whole responses for HTTP/1.0 and 1.1. build_response writes head and body
 * together and frames the body by its own length. build_head writes only the head and reports
 * through StreamFraming how the caller must frame the body pieces that follow. Both share
 * status_line, the header checks and the date and connection rules, and both may clear
 * ctx.keep_alive, which the caller reads after the call to decide whether to close.
 */
#include "api/net/http_wire.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>

#include "core/utf8.h"

namespace zelk::api::net {

namespace {

// ASCII-only lowering: bytes from 0x80 pass through unchanged, so the result never depends on a
// locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_copy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool token_char(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Case-insensitive search for a comma-separated token ("close" in "Keep-Alive, Close").
bool has_token(std::string_view list, std::string_view token) {
  std::size_t pos = 0;
  // Using <= lets a trailing comma, or an empty list, yield one last empty part, which never
  // equals a non-empty token.
  while (pos <= list.size()) {
    std::size_t comma = list.find(',', pos);
    std::string_view part = list.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
    // Only the list part is lowered, so the token must already be lower-case: "close" matches
    // "Close", but a token of "Close" would match nothing.
    if (lower_copy(part) == token) return true;
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return false;
}

struct Reason {
  std::uint16_t code;
  std::string_view phrase;
};

// reason_phrase scans this linearly, so order does not matter; an unlisted code such as 299 gets
// no phrase.
constexpr Reason kReasons[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};

}  // namespace

std::string request_path(std::string_view target) {
  if (target == "*") return "*";
  if (target.empty()) return "/";
  if (target.front() == '/') return std::string(target);
  std::size_t scheme = target.find("://");
  if (scheme == std::string_view::npos) return "/";  // authority form (CONNECT host:port)
  std::string_view rest = target.substr(scheme + 3);
  std::size_t start = rest.find_first_of("/?#");
  if (start == std::string_view::npos) return "/";
  std::string_view path = rest.substr(start);
  if (std::size_t hash = path.find('#'); hash != std::string_view::npos) path = path.substr(0, hash);
  if (path.empty()) return "/";
  std::string out;
  if (path.front() == '?') out = "/";
  out += path;
  return out;
}

// Example: Host:a, Accept:b, host:c gives host:a, host:c, accept:b, with the grouped values kept
// in arrival order.
HeaderPairs group_request_headers(const HeaderPairs& lines) {
  std::vector<std::string> order;
  std::unordered_map<std::string, std::vector<std::string>> values;
  for (const auto& [name, value] : lines) {
    std::string key = lower_copy(name);
    auto [it, added] = values.try_emplace(key);
    if (added) order.push_back(key);
    it->second.push_back(utf8_lossy(value));
  }
  HeaderPairs out;
  out.reserve(lines.size());
  for (const std::string& name : order) {
    // Each name appears once in order, so each value is moved out exactly once.
    for (std::string& v : values[name]) out.emplace_back(name, std::move(v));
  }
  return out;
}

bool valid_header_name(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return token_char(static_cast<unsigned char>(c)); });
}

bool valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    // CR and LF are below 0x20, so a valid value can never end its line early or start another
    // header.
    return (c < 0x20 && c != '\t') || c == 0x7F;
  });
}

std::string_view reason_phrase(std::uint16_t status) {
  for (const Reason& r : kReasons) {
    if (r.code == status) return r.phrase;
  }
  return "";
}

std::string http_date(std::time_t t) {
  static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  // The longest four-digit-year result, such as "Wed, 31 Dec 9999 23:59:59 GMT", is 29 bytes, well
  // inside buf; snprintf truncates rather than overruns.
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[static_cast<std::size_t>(tm.tm_wday)],
                tm.tm_mday, kMonths[static_cast<std::size_t>(tm.tm_mon)], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return buf;
}

namespace {

void status_line(std::string& out, std::uint16_t status, std::string_view reason, bool http10) {
  out += http10 ? "HTTP/1.0 " : "HTTP/1.1 ";
  out += std::to_string(status);
  out += ' ';
  // A reason of the caller's own goes out when it cannot break the line.
  bool own = !reason.empty() && valid_header_value(reason);
  // A reason holding CR or LF falls back to the standard phrase; an unknown code with no reason
  // leaves the line ending in "599 ".
  out += own ? reason : reason_phrase(status);
  out += "\r\n";
}

bool all_digits(std::string_view v) {
  // At most 19 digits keeps stoull in range (9999999999999999999 < 18446744073709551615), and the
  // 20-digit UINT64_MAX sentinel can never be stated by a reply.
  return !v.empty() && v.size() <= 19 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string build_head(std::uint16_t status, std::string_view reason, const HeaderPairs& headers,
                       ResponseContext& ctx, StreamFraming& framing) {
  if (status < 100 || status > 999) status = 500;
  // Reset so a reused StreamFraming starts with no flags and length UINT64_MAX.
  framing = StreamFraming{};
  framing.no_body = ctx.head || (status >= 100 && status < 200) || status == 204 || status == 304;
  std::string out;
  out.reserve(256);
  status_line(out, status, reason, ctx.http10);
  bool has_date = false;
  bool has_connection = false;
  bool has_length = false;
  for (const auto& [name, value] : headers) {
    if (!valid_header_name(name) || !valid_header_value(value)) continue;
    std::string key = lower_copy(name);
    if (key == "transfer-encoding") continue;  // the framing is the server's own
    if (key == "content-length") {
      std::string_view v = value;
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
      while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
      // The first valid length wins; later ones and values like "12abc" or "-1" are dropped. The
      // trimmed copy is checked, but the value is written as received.
      if (has_length || !all_digits(v)) continue;
      if (status == 204 && v != "0") continue;
      if ((status >= 100 && status < 200)) continue;
      has_length = true;
      // For HEAD or 304 the header still goes out, but length stays UINT64_MAX; no_body then keeps
      // the step below from choosing chunked.
      if (!framing.no_body) framing.length = std::stoull(std::string(v));
    }
    if (key == "date") has_date = true;
    if (key == "connection") {
      if (has_token(value, "close")) {
        ctx.keep_alive = false;
      } else if (!ctx.keep_alive) {
        continue;
      }
      has_connection = true;
    }
    out += key;
    out += ": ";
    out += value;
    out += "\r\n";
  }
  // Example: a 200 reply with no length is chunked for HTTP/1.1, while HTTP/1.0 sends the body
  // until the connection closes.
  if (!framing.no_body && framing.length == UINT64_MAX) {
    if (ctx.http10) {
      ctx.keep_alive = false;  // the body runs to the close
    } else {
      framing.chunked = true;
      out += "transfer-encoding: chunked\r\n";
    }
  }
  if (!has_date) {
    out += "date: ";
    out += http_date(ctx.now);
    out += "\r\n";
  }
  if (!has_connection) {
    // Written only where the version's default differs: HTTP/1.0 closes by default and HTTP/1.1
    // stays open.
    if (ctx.http10 && ctx.keep_alive) out += "connection: keep-alive\r\n";
    if (!ctx.http10 && !ctx.keep_alive) out += "connection: close\r\n";
  }
  out += "\r\n";
  return out;
}

std::string build_response(std::uint16_t status, const HeaderPairs& headers, std::string_view body,
                           ResponseContext& ctx, std::string_view reason) {
  if (status < 100 || status > 999) status = 500;
  // Example: 200 gets the server's own length; HEAD or 304 keeps the reply's length and sends no
  // body; 1xx gets no length; 204 keeps only a reply's "0".
  bool no_length = (status >= 100 && status < 200) || status == 204;
  bool keeps_length = ctx.head || status == 304;
  bool body_allowed = !no_length && !ctx.head && status != 304;

  std::string out;
  out.reserve(128 + body.size());
  status_line(out, status, reason, ctx.http10);

  bool has_date = false;
  bool has_connection = false;
  bool has_length = false;
  for (const auto& [name, value] : headers) {
    if (!valid_header_name(name) || !valid_header_value(value)) continue;
    std::string key = lower_copy(name);
    if (key == "transfer-encoding") continue;  // the body always goes out whole, framed by its length
    if (key == "content-length") {
      // A 204 keeps an explicit zero length, as Node sends it; no other length goes with a body-less answer.
      bool zero_on_204 = status == 204 && value == "0";
      // The comparison is exact, so " 0" on a 204 is dropped; any reply length on a 200 is dropped
      // too, replaced by the length written below.
      if ((!keeps_length && !zero_on_204) || has_length) continue;
      has_length = true;
    }
    if (key == "date") has_date = true;
    if (key == "connection") {
      // The reply may ask to close; any other connection header is only sent while the connection stays
      // open, so that it never contradicts the close that follows.
      if (has_token(value, "close")) {
        ctx.keep_alive = false;
      } else if (!ctx.keep_alive) {
        continue;
      }
      has_connection = true;
    }
    out += key;
    out += ": ";
    out += value;
    out += "\r\n";
  }
  // Example: the body "hello" gets "content-length: 5" whatever the reply stated.
  if (!no_length && !keeps_length) {
    out += "content-length: ";
    out += std::to_string(body.size());
    out += "\r\n";
  }
  if (!has_date) {
    out += "date: ";
    out += http_date(ctx.now);
    out += "\r\n";
  }
  if (!has_connection) {
    if (ctx.http10 && ctx.keep_alive) out += "connection: keep-alive\r\n";
    if (!ctx.http10 && !ctx.keep_alive) out += "connection: close\r\n";
  }
  out += "\r\n";
  // HEAD, 304, 1xx and 204 send only the head, even when a body was passed.
  if (body_allowed) out += body;
  return out;
}

}  // namespace zelk::api::net
