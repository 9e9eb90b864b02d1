/*
 * Writes and reads the Json value type. Writing walks the variant recursively and produces compact
 * text with no whitespace; strings are escaped byte by byte and doubles take a fixed form for
 * integral values. Reading runs a recursive-descent Parser that keeps one index into the input and
 * a depth counter; parse accepts one value surrounded only by whitespace. Numbers without fraction
 * or exponent become unsigned or signed 64-bit integers when they fit and doubles otherwise.
 */
#include "zelk/json.h"
#include "core/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zelk {

double Json::as_double() const {
  // Integers above 2^53 can round here; a variant holding no number makes std::get throw
  // std::bad_variant_access.
  if (auto* u = std::get_if<std::uint64_t>(&v_)) return static_cast<double>(*u);
  if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  return std::get<double>(v_);
}

const Json* Json::find(std::string_view key) const {
  auto* o = std::get_if<JsonObject>(&v_);
  if (!o) return nullptr;
  auto it = o->find(std::string(key));
  return it == o->end() ? nullptr : &it->second;
}

namespace {

void dump_string(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void dump_double(std::string& out, double d) {
  // JSON has no literal for NaN or the infinities.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  // Integral values under 1e21 print every digit with no exponent (3.0 gives "3"), and negative
  // zero prints as "0"; other values take to_chars' shortest round-trip form, e.g. 0.1 gives "0.1"
  // and 1e21 gives "1e+21".
  if (d == std::trunc(d) && std::fabs(d) < 1e21) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    out += (std::string_view(buf) == "-0") ? "0" : buf;
    return;
  }
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, r.ptr);
}

void dump(std::string& out, const Json& j) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int64_t>) {
          out += std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
          dump_double(out, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          dump_string(out, v);
        } else if constexpr (std::is_same_v<T, JsonArray>) {
          out += '[';
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            dump(out, v[i]);
          }
          out += ']';
        } else {
          out += '{';
          bool first = true;
          for (auto& [k, val] : v) {
            if (!first) out += ',';
            first = false;
            dump_string(out, k);
            out += ':';
            dump(out, val);
          }
          out += '}';
        }
      },
      j.value());
}

struct Parser {
  std::string_view s;
  std::size_t i = 0;
  // Raised on entering value() and lowered when it returns; a failed parse returns early without
  // lowering it, but the whole parse has failed by then.
  int depth = 0;

  void ws() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  }
  // substr stops at the end of the input, so a short tail simply fails to match.
  bool lit(std::string_view w) {
    if (s.substr(i, w.size()) != w) return false;
    i += w.size();
    return true;
  }  bool hex4(std::uint32_t& v) {
    // Reads exactly four hex digits in either case and advances i past them; on a bad digit i has
    // already moved, so callers either fail or restore i themselves.
    if (i + 4 > s.size()) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = s[i++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
      else return false;
    }
    return true;
  }
  std::optional<std::string> str() {
    if (i >= s.size() || s[i] != '"') return std::nullopt;
    ++i;
    std::string out;
    while (i < s.size()) {
      char c = s[i++];
      if (c == '"') return out;
      // Raw control bytes must be escaped; other bytes are copied without UTF-8 validation.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i >= s.size()) return std::nullopt;
      char e = s[i++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp;
          if (!hex4(cp)) return std::nullopt;
          if (cp >= 0xD800 && cp < 0xDC00 && s.substr(i, 2) == "\\u") {
            std::size_t save = i;
            i += 2;
            std::uint32_t lo;
            if (hex4(lo) && lo >= 0xDC00 && lo < 0xE000) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            } else {
              i = save;
            }
          }
          // A lone surrogate becomes U+FFFD, so no surrogate code point reaches append_utf8.
          if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
          zelk::append_utf8(out, cp);
          break;
        }
        default: return std::nullopt;
      }
    }
    // The input ended before the closing quote.
    return std::nullopt;
  }
  std::optional<Json> num() {
    std::size_t start = i;
    if (i < s.size() && s[i] == '-') ++i;
    if (i >= s.size() || !(s[i] >= '0' && s[i] <= '9')) return std::nullopt;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    bool is_float = false;
    if (i < s.size() && s[i] == '.') {
      is_float = true;
      ++i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      is_float = true;
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
    std::string_view t = s.substr(start, i - start);
    // Without fraction or exponent the text is read as int64 when it starts with "-" and as uint64
    // otherwise; a value that does not fit falls through to strtod, e.g. "18446744073709551616"
    // becomes a double.
    if (!is_float) {
      if (t[0] == '-') {
        std::int64_t v;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return Json(static_cast<long long>(v));
      } else {
        std::uint64_t v;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return Json(static_cast<unsigned long long>(v));
      }
    }
    // strtod needs a terminated string, and the view is not one, hence the copy.
    double d = std::strtod(std::string(t).c_str(), nullptr);
    return Json(d);
  }
  std::optional<Json> value() {
    // Caps the nesting at 512 values, so deep input cannot exhaust the stack.
    if (++depth > 512) return std::nullopt;
    ws();
    if (i >= s.size()) return std::nullopt;
    std::optional<Json> out;
    char c = s[i];
    if (c == '{') {
      ++i;
      JsonObject o;
      ws();
      if (i < s.size() && s[i] == '}') {
        ++i;
      } else {
        // A trailing comma before "}" fails, because str() requires a quote.
        for (;;) {
          ws();
          auto k = str();
          if (!k) return std::nullopt;
          ws();
          if (i >= s.size() || s[i] != ':') return std::nullopt;
          ++i;
          auto v = value();
          if (!v) return std::nullopt;
          // A repeated key overwrites the earlier value.
          o[std::move(*k)] = std::move(*v);
          ws();
          if (i < s.size() && s[i] == ',') {
            ++i;
            continue;
          }
          if (i < s.size() && s[i] == '}') {
            ++i;
            break;
          }
          return std::nullopt;
        }
      }
      out = Json(std::move(o));
    } else if (c == '[') {
      ++i;
      JsonArray a;
      ws();
      if (i < s.size() && s[i] == ']') {
        ++i;
      } else {
        for (;;) {
          // value() skips leading whitespace itself; a trailing comma before "]" fails because "]"
          // is then tried as a number.
          auto v = value();
          if (!v) return std::nullopt;
          a.push_back(std::move(*v));
          ws();
          if (i < s.size() && s[i] == ',') {
            ++i;
            continue;
          }
          if (i < s.size() && s[i] == ']') {
            ++i;
            break;
          }
          return std::nullopt;
        }
      }
      out = Json(std::move(a));
    } else if (c == '"') {
      auto st = str();
      if (!st) return std::nullopt;
      out = Json(std::move(*st));
    } else if (lit("true")) {
      out = Json(true);
    } else if (lit("false")) {
      out = Json(false);
    } else if (lit("null")) {
      out = Json(nullptr);
    } else {
      out = num();
    }
    --depth;
    return out;
  }
};

}  // namespace

std::string Json::dump() const {
  std::string out;
  zelk::dump(out, *this);
  return out;
}

// Whitespace may follow the value but nothing else may, so "1 2" fails.
std::optional<Json> Json::parse(std::string_view text) {
  Parser p{text};
  auto v = p.value();
  if (!v) return std::nullopt;
  p.ws();
  if (p.i != text.size()) return std::nullopt;
  return v;
}

}  // namespace zelk
