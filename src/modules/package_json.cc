/*
 * Turns package.json text into the records that resolution needs, and keeps one record per
 * directory. DocReader is a single-pass recursive-descent JSON reader that keeps object members in
 * the order the document writes them. parse_package_json takes "main" and "type" from the general
 * Json parser and runs DocReader only when "exports" or "imports" is present. PackageCache::get
 * joins the two: it reads dir/package.json on the first request for a directory, stores the record
 * or a null entry, and answers every later request for that directory from the map.
 */
#include "modules/package_json.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "modules/resolve.h"
#include "core/utf8.h"

namespace zelk::modules {

namespace {

// Deep enough for any real package.json or JSON module, shallow enough that hostile input cannot exhaust
// the native stack.
constexpr int kMaxDepth = 1000;

// Used once per text. pos_ only moves forward through s_ and error_ keeps the failure message.
// Every parse method returns false on error, and its callers pass that false straight up with no
// recovery, so the first failure ends the parse.
class DocReader {
 public:
  explicit DocReader(std::string_view text) : s_(text) {}

  std::expected<DocJson, std::string> read_document() {
    skip_ws();
    DocJson v;
    if (!value(v, 0)) return std::unexpected(describe());
    skip_ws();
    if (pos_ != s_.size()) {
      fail("trailing characters");
      return std::unexpected(describe());
    }
    return v;
  }

 private:
  // Only the first message is kept, so a later fail() on the way back up cannot replace the more
  // specific cause found deeper down.
  bool fail(const char* what) {
    if (!error_) error_ = what;
    return false;
  }

  // Line and column start at 1 and count bytes up to pos_, so a multi-byte UTF-8 character before
  // the error adds more than one to the column.
  std::string describe() const {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return std::string(error_ ? error_ : "invalid JSON") + " at line " + std::to_string(line) + " column " +
           std::to_string(column);
  }

  void skip_ws() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
      ++pos_;
    }
  }

  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return fail("expected value");
    pos_ += word.size();
    return true;
  }

  // The top-level value has depth 0 and each object member or array item is one deeper, so the
  // recursion never goes more than kMaxDepth levels below the top.
  bool value(DocJson& out, int depth) {
    if (depth > kMaxDepth) return fail("nesting too deep");
    if (pos_ >= s_.size()) return fail("EOF while parsing a value");
    char c = s_[pos_];
    switch (c) {
      case '{':
        return object(out, depth);
      case '[':
        return array(out, depth);
      case '"': {
        std::string str;
        if (!string(str)) return false;
        out.v = std::move(str);
        return true;
      }
      // The value is set before the spelling is checked. That is harmless, because a failed
      // literal fails the whole parse and the partial value is thrown away.
      case 't':
        out.v = true;
        return literal("true");
      case 'f':
        out.v = false;
        return literal("false");
      case 'n':
        out.v = nullptr;
        return literal("null");
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return number(out);
        return fail("expected value");
    }
  }

  bool object(DocJson& out, int depth) {
    ++pos_;  // '{'
    DocJson::Members members;
    skip_ws();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      out.v = std::move(members);
      return true;
    }
    for (;;) {
      skip_ws();
      if (pos_ >= s_.size()) return fail("EOF while parsing an object");
      if (s_[pos_] != '"') return fail("key must be a string");
      std::string key;
      if (!string(key)) return false;
      skip_ws();
      if (pos_ >= s_.size() || s_[pos_] != ':') return fail("expected ':'");
      ++pos_;
      skip_ws();
      DocJson v;
      if (!value(v, depth + 1)) return false;
      // A repeated key is found by a linear scan and overwritten in place. {"a":1,"b":2,"a":3}
      // gives members a:3 then b:2.
      bool replaced = false;
      for (auto& [k, existing] : members) {
        if (k == key) {
          existing = std::move(v);
          replaced = true;
          break;
        }
      }
      if (!replaced) members.emplace_back(std::move(key), std::move(v));
      skip_ws();
      if (pos_ >= s_.size()) return fail("EOF while parsing an object");
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == '}') {
        ++pos_;
        out.v = std::move(members);
        return true;
      }
      return fail("expected ',' or '}'");
    }
  }

  // After a comma a value is required, so "[1,]" fails with "expected value". In the same way
  // "{"a":1,}" fails with "key must be a string".
  bool array(DocJson& out, int depth) {
    ++pos_;  // '['
    std::vector<DocJson> items;
    skip_ws();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      out.v = std::move(items);
      return true;
    }
    for (;;) {
      skip_ws();
      DocJson v;
      if (!value(v, depth + 1)) return false;
      items.push_back(std::move(v));
      skip_ws();
      if (pos_ >= s_.size()) return fail("EOF while parsing a list");
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == ']') {
        ++pos_;
        out.v = std::move(items);
        return true;
      }
      return fail("expected ',' or ']'");
    }
  }

  bool number(DocJson& out) {
    std::size_t start = pos_;
    auto digit = [&] { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; };
    if (s_[pos_] == '-') ++pos_;
    if (!digit()) return fail("invalid number");
    // A leading zero takes one digit only. "01" stops after the 0, and its caller then sees '1'
    // and reports "expected ',' or ']'" or "trailing characters". "-", "1." and "1e" all fail.
    // strtod only ever receives text that has already been checked against JSON number syntax.
    if (s_[pos_] == '0') {
      ++pos_;
    } else {
      while (digit()) ++pos_;
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      if (!digit()) return fail("invalid number");
      while (digit()) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!digit()) return fail("invalid number");
      while (digit()) ++pos_;
    }
    std::string text(s_.substr(start, pos_ - start));
    out.v = std::strtod(text.c_str(), nullptr);
    return true;
  }

  // On a bad hex digit pos_ steps back one, so the reported column points at that digit and not at
  // the one after it.
  bool hex4(std::uint32_t& out) {
    if (pos_ + 4 > s_.size()) return fail("EOF while parsing a string");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[pos_++];
      out <<= 4;
      if (c >= '0' && c <= '9') {
        out |= c - '0';
      } else if (c >= 'a' && c <= 'f') {
        out |= c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        out |= c - 'A' + 10;
      } else {
        --pos_;
        return fail("invalid escape");
      }
    }
    return true;
  }

  // Bytes of 0x80 and above are copied as they stand, with no UTF-8 check. Only bytes below 0x20
  // are refused, so 0x7F is accepted.
  bool string(std::string& out) {
    ++pos_;  // opening quote
    for (;;) {
      if (pos_ >= s_.size()) return fail("EOF while parsing a string");
      unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return fail("control character in string");
      if (c != '\\') {
        out += static_cast<char>(c);
        ++pos_;
        continue;
      }
      ++pos_;
      if (pos_ >= s_.size()) return fail("EOF while parsing a string");
      char e = s_[pos_++];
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
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(pos_, 2) == "\\u") {
            std::size_t save = pos_;
            pos_ += 2;
            std::uint32_t lo;
            if (!hex4(lo)) return false;
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            } else {
              // When the second escape is not a low surrogate, pos_ rewinds so that escape is
              // decoded again on its own. The unpaired high half then becomes U+FFFD.
              pos_ = save;
            }
          }
          // A lone surrogate has no UTF-8 form; it reads as the replacement character.
          if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
          zelk::append_utf8(out, cp);
          break;
        }
        default:
          --pos_;
          return fail("invalid escape");
      }
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  const char* error_ = nullptr;
};

// Removes the UTF-8 byte order mark. Both parsers in parse_package_json receive the stripped text.
std::string_view strip_bom(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

}  // namespace

const DocJson* DocJson::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  for (auto& [k, v] : as_object()) {
    if (k == key) return &v;
  }
  return nullptr;
}

std::expected<DocJson, std::string> parse_doc_json(std::string_view text) {
  return DocReader(text).read_document();
}

// Parses the text twice. If "exports" or "imports" is present but the order-keeping parse fails,
// the whole record is nullopt, "main" included, and the cache stores the directory as having no
// package.json.
std::optional<PackageJson> parse_package_json(std::string_view text) {
  text = strip_bom(text);
  auto json = Json::parse(text);
  if (!json || !json->is_object()) return std::nullopt;
  PackageJson pkg;
  if (const Json* main = json->find("main"); main && main->is_string()) pkg.main = main->as_string();
  if (const Json* type = json->find("type")) pkg.type = *type;
  if (json->find("exports") || json->find("imports")) {
    auto doc = parse_doc_json(text);
    if (!doc) return std::nullopt;
    if (const DocJson* exports = doc->find("exports")) pkg.exports = *exports;
    if (const DocJson* imports = doc->find("imports")) pkg.imports = *imports;
  }
  return pkg;
}

// Only misses read the disk, and each miss increments reads_. Null results are stored as well, so
// a directory with no package.json or an invalid one is never read again. Each record lives in a
// unique_ptr, so the returned pointer stays valid for the life of the cache even when the map
// rehashes.
const PackageJson* PackageCache::get(const std::string& dir) {
  auto it = entries_.find(dir);
  if (it != entries_.end()) return it->second.get();
  ++reads_;
  std::unique_ptr<PackageJson> record;
  if (auto text = read_file_bytes(join_path(dir, "package.json"))) {
    if (auto pkg = parse_package_json(*text)) record = std::make_unique<PackageJson>(std::move(*pkg));
  }
  const PackageJson* p = record.get();
  entries_.emplace(dir, std::move(record));
  return p;
}

}  // namespace zelk::modules
