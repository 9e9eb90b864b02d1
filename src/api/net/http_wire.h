// The pure pieces of the HTTP/1 server: what a request target becomes as a path, how request header lines
// are grouped for JavaScript, which reply headers may go on the wire, and the bytes of a response head.
// Nothing here touches sockets or the loop, so all of it is tested by tables.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk::api::net {

using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

// The path and query of a request target: origin form as received, the path and query of an absolute
// form ("http://h/p?q" gives "/p?q"), "*" for the asterisk form, and "/" for an authority form or an
// empty target.
std::string request_path(std::string_view target);

// Request header lines as JavaScript sees them: names lower-case, values decoded as UTF-8 with U+FFFD for
// invalid sequences, pairs grouped by name in the order of each name's first appearance.
HeaderPairs group_request_headers(const HeaderPairs& lines);

// An RFC 9110 token: one or more of letters, digits and ! # $ % & ' * + - . ^ _ ` | ~.
bool valid_header_name(std::string_view name);
// No control characters other than tab (bytes below 0x20 and 0x7F); bytes from 0x80 are allowed.
bool valid_header_value(std::string_view value);

// The standard reason phrase for a status code, or "" for a code that has none.
std::string_view reason_phrase(std::uint16_t status);

// An IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT") for the date header.
std::string http_date(std::time_t t);

// What the connection knows about the request a response answers.
struct ResponseContext {
  bool http10 = false;      // the request was HTTP/1.0: answer in HTTP/1.0
  bool head = false;        // the request method was HEAD: no body on the wire
  bool keep_alive = true;   // the connection stays open after this response
  std::time_t now = 0;
};

// Serialises a complete response. A status outside 100..999 is sent as 500. Reply pairs with an invalid
// name or value are left out; names go out lower-case. The framing headers are the server's own:
// "content-length" always states the length of the bytes that follow (a differing value from the reply is
// replaced so that the stream stays in step), except that a HEAD or 304 answer keeps the reply's value
// and 1xx and 204 answers carry none. A "date" header is added unless the reply has one, and "connection"
// states the keep-alive decision where the version's default differs. `keep_alive` is cleared when the
// reply asks to close the connection.
// `reason`, when valid and not empty, replaces the standard reason phrase.
std::string build_response(std::uint16_t status, const HeaderPairs& headers, std::string_view body,
                           ResponseContext& ctx, std::string_view reason = {});

// How the body of a streamed response is framed.
struct StreamFraming {
  bool no_body = false;                 // HEAD, 1xx, 204, 304: nothing after the head
  bool chunked = false;                 // chunked transfer-coding
  std::uint64_t length = UINT64_MAX;    // the reply's content-length, UINT64_MAX when none
};

// The head of a response whose body follows in pieces. The reply's content-length (digits only) frames the
// body; without one an HTTP/1.1 body is chunked and an HTTP/1.0 body runs to the close. A caller's
// transfer-encoding is replaced by the server's own.
std::string build_head(std::uint16_t status, std::string_view reason, const HeaderPairs& headers,
                       ResponseContext& ctx, StreamFraming& framing);

}  // namespace zelk::api::net
