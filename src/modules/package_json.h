// package.json records for resolution, and the per-run cache that keeps them.
//
// Every package.json is read and parsed at most once per runtime: the first lookup of a directory stores
// either its record or the fact that it has none (missing, unreadable or invalid), and every later lookup
// is answered from memory. Programs that write a package.json while running do not see it picked up by
// resolution afterwards, which matches Node's own package.json cache.
#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "zelk/json.h"

namespace zelk::modules {

// A JSON value whose objects keep their members in the order the document writes them. Used only for the
// "exports" and "imports" fields: Node visits conditions in document order, so a package that lists
// "require" before "default" gets its CommonJS build from require(). Everything else uses the ordered Json
// map.
struct DocJson {
  using Members = std::vector<std::pair<std::string, DocJson>>;
  using Value = std::variant<std::nullptr_t, bool, double, std::string, std::vector<DocJson>, Members>;
  Value v = nullptr;

  bool is_string() const { return std::holds_alternative<std::string>(v); }
  bool is_array() const { return std::holds_alternative<std::vector<DocJson>>(v); }
  bool is_object() const { return std::holds_alternative<Members>(v); }
  const std::string& as_string() const { return std::get<std::string>(v); }
  const std::vector<DocJson>& as_array() const { return std::get<std::vector<DocJson>>(v); }
  const Members& as_object() const { return std::get<Members>(v); }
  // The member's value, or nullptr when this is not an object or has no such member.
  const DocJson* find(std::string_view key) const;
};

// Parses JSON text keeping member order. A key written twice keeps the position of its first occurrence
// and the value of its last, as JSON.parse does. Failure gives a description of the problem with its line
// and column, such as "expected value at line 3 column 9".
std::expected<DocJson, std::string> parse_doc_json(std::string_view text);

// What resolution needs from one package.json that exists and parses.
struct PackageJson {
  std::optional<std::string> main;  // "main" when it is a string
  std::optional<Json> type;         // "type" as written, any JSON value
  std::optional<DocJson> exports;   // "exports" in document order
  std::optional<DocJson> imports;   // "imports" (the package's own "#name" specifiers) in document order
};

// Directory path -> its package.json record, or nullptr when the directory has none that parses.
class PackageCache {
 public:
  // The record of dir/package.json, reading and parsing it on the first request only.
  const PackageJson* get(const std::string& dir);
  std::size_t reads() const { return reads_; }
  // The kind ("esm" or "cjs") that the parser decided for a file whose kind neither its extension nor a
  // "type" fixes; empty when not decided yet.
  std::string_view noted_kind(const std::string& path) const {
    auto it = kinds_.find(path);
    return it == kinds_.end() ? std::string_view() : std::string_view(it->second);
  }
  void note_kind(const std::string& path, std::string kind) { kinds_[path] = std::move(kind); }

 private:
  std::unordered_map<std::string, std::unique_ptr<PackageJson>> entries_;
  std::unordered_map<std::string, std::string> kinds_;
  std::size_t reads_ = 0;
};

// Builds the record from package.json text; nullopt when the text is not valid JSON or not an object.
std::optional<PackageJson> parse_package_json(std::string_view text);

}  // namespace zelk::modules
