/*
 * Resolves module specifiers to absolute file paths under Node's require and import rules, and
 * gives Node-style errors when that fails. resolve() first derives a base directory from the
 * referrer, then tries built-ins, file: URLs, relative or absolute paths, "#" imports, and finally
 * packages found by walking node_modules directories upward. Every package.json lookup goes
 * through the PackageCache carried in Context, and the mode in Context chooses both the probing
 * rules and the export conditions. Besides resolution, the file offers path helpers, a guess at a
 * file's module kind, module reading with UTF-8 validation, and file: URL conversion in both
 * directions.
 */
#include "modules/resolve.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace zelk::modules {

namespace {

// probe_file tries these extensions in this order, so "./a" with both a.js and a.json present
// gives a.js. ".mjs" is probed here but there is no index.mjs among the index files.
constexpr std::array<std::string_view, 4> kExtensions = {".js", ".json", ".cjs", ".mjs"};
constexpr std::array<std::string_view, 3> kIndexFiles = {"index.js", "index.json", "index.cjs"};
// Only these condition keys are followed, whatever else an exports object lists. Their order here
// does not matter, because the keys are visited in the package's document order.
constexpr std::array<std::string_view, 3> kRequireConditions = {"require", "node", "default"};
constexpr std::array<std::string_view, 3> kImportConditions = {"import", "node", "default"};

// Anything that exists and is not a directory counts as a file, as in Node.
bool is_file(const std::string& path) {
  // stat follows symbolic links, so a link to a file counts as a file and a dangling link counts
  // as nothing.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool is_dir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Absolute with every symbolic link resolved; the path unchanged when that fails.
std::string canonicalize(const std::string& path) {
  // realpath fails when the path does not exist, among other cases. Resolved paths are
  // canonicalised only after a probe has found the file.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out(real);
  std::free(real);
  return out;
}

std::string current_dir() {
  // When getcwd fails, relative resolution works from "." instead. On success the buffer is cut
  // back to the length of the C string.
  std::string buf(PATH_MAX, '\0');
  if (::getcwd(buf.data(), buf.size()) == nullptr) return ".";
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

// ".foo" and "..foo" are not in this set, so they resolve as bare package names.
bool is_relative_or_absolute(std::string_view s) {
  return s == "." || s == ".." || s.starts_with("./") || s.starts_with("../") || s.starts_with("/");
}

// packages is a reference to the cache kept in OpState, so it must outlive every resolution that
// uses this Context.
struct Context {
  Mode mode;
  PackageCache& packages;
};

// Require mode's file rule: the path itself, then with each extension appended.
std::optional<std::string> probe_file(const std::string& path) {
  // For "/app/a" the probes are /app/a, /app/a.js, /app/a.json, /app/a.cjs, /app/a.mjs, and the
  // first one that is a file wins.
  if (is_file(path)) return path;
  for (auto ext : kExtensions) {
    std::string candidate = path + std::string(ext);
    if (is_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> probe_index(const std::string& dir) {
  for (auto index : kIndexFiles) {
    std::string candidate = join_path(dir, index);
    if (is_file(candidate)) return candidate;
  }
  return std::nullopt;
}

// A directory: its package.json "main" (as a file, then as a directory of index files), then its own
// index files.
std::optional<std::string> probe_directory(const std::string& dir, Context& cx) {
  // "main" is normalised against the package directory, so "./lib/../main" probes dir/main. When
  // "main" finds nothing, the directory's own index files are still tried.
  if (const PackageJson* pkg = cx.packages.get(dir); pkg && pkg->main) {
    std::string main = normalize_path(join_path(dir, *pkg->main));
    if (auto found = probe_file(main)) return found;
    if (auto found = probe_index(main)) return found;
  }
  return probe_index(dir);
}

// Import mode adds no extensions and never looks inside directories: the path must name a file
// exactly.
std::optional<std::string> probe(const std::string& path, Context& cx) {
  if (cx.mode == Mode::Import) {
    if (is_file(path)) return path;
    return std::nullopt;
  }
  if (auto found = probe_file(path)) return found;
  return probe_directory(path, cx);
}

// For an import that names a file without its extension or a directory: what require would have found,
// offered as Node offers it ("Did you mean to import ...?"), relative to the importing module's folder.
std::string import_hint(const std::string& candidate, const std::string& base, Context& cx) {
  // A hint is given only for a file under the importing module's folder. With base /app and a find
  // of /app/lib/x.js the hint is "./lib/x.js"; a find outside /app gives the empty string.
  std::optional<std::string> found = is_dir(candidate) ? probe_directory(candidate, cx) : probe_file(candidate);
  if (!found || !found->starts_with(base + "/")) return "";
  return "\nDid you mean to import \"./" + found->substr(base.size() + 1) + "\"?";
}

std::span<const std::string_view> conditions(Mode mode) {
  return mode == Mode::Require ? std::span<const std::string_view>(kRequireConditions)
                               : std::span<const std::string_view>(kImportConditions);
}

std::expected<std::string, OpError> resolve_package(std::string_view specifier,
                                                    std::optional<std::string_view> referrer,
                                                    const std::string& base, Context& cx);

// A target of the exports or imports field: a string (stars replaced by the pattern match), an array (first
// that resolves) or a condition object (keys in document order, the mode's conditions only). A string must
// start with "./"; in the imports field (`imports_cx` given) a bare package name is also allowed and
// resolves as a package seen from the package's own directory.
std::optional<std::string> resolve_target(const DocJson& target, const std::optional<std::string>& match,
                                          const std::string& package_dir, Mode mode,
                                          Context* imports_cx = nullptr) {
  if (target.is_string()) {
    std::string s = target.as_string();
    if (match) {
      std::string replaced;
      for (char c : s) {
        if (c == '*') {
          replaced += *match;
        } else {
          replaced += c;
        }
      }
      s = std::move(replaced);
    }
    // Only bare names qualify here: "#" names, relative or absolute paths, and anything holding
    // ':' (such as "node:fs") fall through to the "./" rule. The error from the package lookup is
    // dropped, so a failure here only means this target does not resolve.
    if (imports_cx && !s.empty() && !is_relative_or_absolute(s) && !s.starts_with("#") &&
        s.find(':') == std::string::npos) {
      auto found = resolve_package(s, join_path(package_dir, "package.json"), package_dir, *imports_cx);
      if (found) return *found;
      return std::nullopt;
    }
    // Targets such as "../x" or "/x" are refused. A string target is only joined and normalised
    // here; whether the file exists is checked by the caller.
    if (s.size() < 2 || !s.starts_with("./")) return std::nullopt;
    return normalize_path(join_path(package_dir, s));
  }
  // "Resolves" means yields a path. An item is not passed over because its file is missing, so a
  // missing file in the first item still wins.
  if (target.is_array()) {
    for (const DocJson& item : target.as_array()) {
      if (auto r = resolve_target(item, match, package_dir, mode, imports_cx)) return r;
    }
    return std::nullopt;
  }
  // A known condition whose value gives no path falls through to the next known key in document
  // order. An object with no known key gives nothing.
  if (target.is_object()) {
    auto conds = conditions(mode);
    for (const auto& [key, value] : target.as_object()) {
      bool known = false;
      for (auto c : conds) known = known || key == c;
      if (!known) continue;
      if (auto r = resolve_target(value, match, package_dir, mode, imports_cx)) return r;
    }
  }
  return std::nullopt;
}

// The entry of a subpath map (exports) or imports map for `key`: an exact entry first, else the pattern
// entry whose key is longest (on equal length the smaller key), with the text its "*" matched.
struct MapEntry {
  const DocJson* value;
  std::optional<std::string> match;
};

std::optional<MapEntry> match_map(const DocJson::Members& entries, const std::string& key) {
  for (const auto& [k, value] : entries) {
    if (k == key) return MapEntry{&value, std::nullopt};
  }
  const std::pair<std::string, DocJson>* best = nullptr;
  std::string best_match;
  for (const auto& entry : entries) {
    const std::string& k = entry.first;
    std::size_t star = k.find('*');
    if (star == std::string::npos) continue;
    std::string_view prefix = std::string_view(k).substr(0, star);
    std::string_view suffix = std::string_view(k).substr(star + 1);
    // The length check stops the prefix and the suffix from overlapping. The pattern "./a*a" (5
    // characters) against "./a" starts and ends correctly, but 3 < 4, so it is skipped.
    if (!key.starts_with(prefix) || !key.ends_with(suffix) || key.size() < k.size() - 1) continue;
    if (best && (k.size() < best->first.size() || (k.size() == best->first.size() && k >= best->first))) {
      continue;
    }
    best = &entry;
    best_match = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
  }
  if (!best) return std::nullopt;
  return MapEntry{&best->second, std::move(best_match)};
}

// The smallest key decides whether exports is a subpath map. {"import":…, "require":…} has
// "import" as its smallest key, so it is read as conditions for "." only. An empty object is not a
// map and gives no path for any subpath.
std::optional<std::string> resolve_exports(const DocJson& exports, const std::string& subpath,
                                           const std::string& package_dir, Mode mode) {
  bool subpath_map = false;
  if (exports.is_object() && !exports.as_object().empty()) {
    const std::string* smallest = nullptr;
    for (const auto& [key, value] : exports.as_object()) {
      if (!smallest || key < *smallest) smallest = &key;
    }
    // smallest is never null here, because the object was checked to be non-empty.
    subpath_map = smallest->starts_with(".");
  }
  if (!subpath_map) {
    // A string, array or condition-object exports serves only the package root, so any other
    // subpath counts as not exported.
    if (subpath != ".") return std::nullopt;
    return resolve_target(exports, std::nullopt, package_dir, mode);
  }
  auto entry = match_map(exports.as_object(), subpath);
  if (!entry) return std::nullopt;
  return resolve_target(*entry->value, entry->match, package_dir, mode);
}

// Require errors name the specifier and list only the direct referrer as the stack. Import errors
// say "module" plus the path when module_path is given, and "package" plus the specifier when it
// is not.
OpError not_found(std::string_view specifier, std::optional<std::string_view> referrer,
                  const std::string& base, Mode mode, std::optional<std::string> module_path) {
  if (mode == Mode::Require) {
    std::string message = "Cannot find module '" + std::string(specifier) + "'";
    if (referrer) message += "\nRequire stack:\n- " + std::string(*referrer);
    return OpError::make("Error", std::move(message)).with_code("MODULE_NOT_FOUND");
  }
  std::string from = referrer ? std::string(*referrer) : base;
  std::string message = module_path ? "Cannot find module '" + *module_path + "' imported from " + from
                                    : "Cannot find package '" + std::string(specifier) + "' imported from " + from;
  return OpError::make("Error", std::move(message)).with_code("ERR_MODULE_NOT_FOUND");
}

std::expected<std::string, OpError> resolve_package(std::string_view specifier,
                                                    std::optional<std::string_view> referrer,
                                                    const std::string& base, Context& cx) {
  // "lodash/fp/map" gives the name "lodash" and the subpath "./fp/map". "@scope/pkg/x" gives
  // "@scope/pkg" and "./x". "@scope/pkg" gives that name with the subpath ".". An empty specifier
  // gives an empty name and is not found.
  std::string_view name = specifier;
  std::size_t slash = specifier.find('/');
  if (specifier.starts_with("@") && slash != std::string_view::npos) slash = specifier.find('/', slash + 1);
  if (slash != std::string_view::npos) name = specifier.substr(0, slash);
  std::string subpath = slash == std::string_view::npos ? "." : "./" + std::string(specifier.substr(slash + 1));
  if (name.empty()) return std::unexpected(not_found(specifier, referrer, base, cx.mode, std::nullopt));

  // For base /app/src the walk tries /app/src/node_modules/x, then /app/node_modules/x, then
  // /node_modules/x.
  std::string dir = base;
  for (;;) {
    std::string package_dir = join_path(join_path(dir, "node_modules"), name);
    if (is_dir(package_dir)) {
      const PackageJson* pkg = cx.packages.get(package_dir);
      // When a package has "exports", those alone decide: there is no fallback to main or to index
      // files, and no further walk upward. A mapped target that is not a file gives
      // MODULE_NOT_FOUND or ERR_MODULE_NOT_FOUND.
      if (pkg && pkg->exports) {
        auto target = resolve_exports(*pkg->exports, subpath, package_dir, cx.mode);
        if (target && is_file(*target)) return canonicalize(*target);
        if (!target) {
          // A subpath the package does not export is refused as such, as in Node.
          std::string json = join_path(package_dir, "package.json");
          std::string message = subpath == "." ? "No \"exports\" main defined in " + json
                                               : "Package subpath '" + subpath + "' is not defined by \"exports\" in " + json;
          if (cx.mode == Mode::Import && referrer) message += " imported from " + std::string(*referrer);
          return std::unexpected(OpError::make("Error", std::move(message)).with_code("ERR_PACKAGE_PATH_NOT_EXPORTED"));
        }
        return std::unexpected(not_found(specifier, referrer, base, cx.mode, std::nullopt));
      }
      // Without "exports", a miss here does not end the search: the loop goes on to the next
      // parent directory's node_modules.
      std::string candidate = normalize_path(join_path(package_dir, subpath));
      std::optional<std::string> found;
      if (subpath == ".") {
        found = probe_directory(candidate, cx);
      } else if (cx.mode == Mode::Import) {
        if (is_file(candidate)) found = candidate;
      } else {
        found = probe_file(candidate);
        if (!found) found = probe_directory(candidate, cx);
      }
      if (found) return canonicalize(*found);
    }
    std::string parent = parent_dir(dir);
    // The walk ends once the parent of "/" is "/" itself, or at a relative "." base.
    if (parent == dir || dir == "." || dir.empty()) break;
    dir = std::move(parent);
  }
  return std::unexpected(not_found(specifier, referrer, base, cx.mode, std::nullopt));
}

// A "#name" specifier: looked up in the "imports" field of the nearest package.json above the base
// directory (the package scope; the walk stops at a node_modules folder). The target must be a file.
std::expected<std::string, OpError> resolve_imports(std::string_view specifier,
                                                    std::optional<std::string_view> referrer,
                                                    const std::string& base, Context& cx) {
  // The scope is the nearest directory whose package.json parses. A directory with a missing or
  // invalid package.json is passed over, and a folder named node_modules ends the search with no
  // scope. A dir with no "/" compares as a whole, because rfind's npos + 1 wraps to 0.
  std::string from = referrer ? std::string(*referrer) : base;
  std::optional<std::string> scope;
  for (std::string dir = base;;) {
    std::string_view name = std::string_view(dir).substr(dir.rfind('/') + 1);
    if (name == "node_modules") break;
    if (cx.packages.get(dir)) {
      scope = dir;
      break;
    }
    std::string parent = parent_dir(dir);
    if (parent == dir || dir == "." || dir.empty()) break;
    dir = std::move(parent);
  }
  std::string key(specifier);
  // "#" and "#/…" are refused as invalid names, whether or not a scope was found.
  if (key == "#" || key.starts_with("#/")) {
    std::string message =
        "Invalid module \"" + key + "\" is not a valid internal imports specifier name imported from " + from;
    return std::unexpected(
        OpError::make("TypeError", std::move(message)).with_code("ERR_INVALID_MODULE_SPECIFIER"));
  }
  if (scope) {
    // Never null: scope was set only when get() returned a record, and the cache returns the same
    // record again.
    const PackageJson* pkg = cx.packages.get(*scope);
    if (pkg->imports && pkg->imports->is_object()) {
      if (auto entry = match_map(pkg->imports->as_object(), key)) {
        // Passing &cx lets an imports target name a bare package, resolved from the scope
        // directory.
        auto target = resolve_target(*entry->value, entry->match, *scope, cx.mode, &cx);
        if (target && is_file(*target)) return canonicalize(*target);
        // A mapped file that does not exist is reported under its path, as Node does.
        if (target) return std::unexpected(not_found(*target, referrer, base, cx.mode, *target));
      }
    }
  }
  // Reached when there is no scope, no "imports" object, no matching key, or a matched entry whose
  // target gives no path.
  std::string message = "Package import specifier \"" + key + "\" is not defined";
  if (scope) message += " in package " + join_path(*scope, "package.json");
  message += " imported from " + from;
  return std::unexpected(
      OpError::make("TypeError", std::move(message)).with_code("ERR_PACKAGE_IMPORT_NOT_DEFINED"));
}

// The bytes of a file: URL after "file://", percent-decoded, as a path.
std::string url_rest_to_path(std::string_view rest) {
  std::string bytes;
  bytes.reserve(rest.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size()) {
      int hi = hex(rest[i + 1]), lo = hex(rest[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    bytes += rest[i];
  }
  std::string text;
  text.reserve(bytes.size());
  // Invalid UTF-8 sequences become U+FFFD.
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    // The lead byte sets the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A continuation byte or any other lead gives 0, which is invalid.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + len <= bytes.size();
    std::uint32_t cp = 0;
    if (ok && len > 1) {
      // 0x7F >> len keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3 and
      // 0x07 for 4.
      cp = c & (0x7F >> len);
      for (std::size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(bytes[i + k]);
        if ((cc & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (cc & 0x3F);
      }
      if (ok) {
        // Overlong forms, values above 0x10FFFF and surrogates are refused. C0 80 decodes to 0,
        // which is below 0x80, so it is refused; only one byte is replaced per failure, so 80 then
        // fails alone and the pair becomes two U+FFFD.
        ok = !(len == 2 && cp < 0x80) && !(len == 3 && cp < 0x800) && !(len == 4 && cp < 0x10000) &&
             cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
      }
    }
    if (ok) {
      text.append(bytes, i, len);
      i += len;
    } else {
      text += "\xEF\xBF\xBD";
      ++i;
    }
  }
  // Every leading "/" goes, then one comes back: on POSIX the path must stay absolute.
  std::size_t first = text.find_first_not_of('/');
  std::string path(1, '/');
  if (first != std::string::npos) path.append(text, first, std::string::npos);
  return path;
}

// Uses the same rules as the decoder in url_rest_to_path, but reports the first invalid sequence
// instead of replacing it.
bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    std::uint32_t cp = c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

// An absolute b replaces a, and an empty a gives b as it is. No normalisation happens:
// join_path("/app", "x") and join_path("/app/", "x") both give "/app/x".
std::string join_path(std::string_view a, std::string_view b) {
  if (b.starts_with("/") || a.empty()) return std::string(b);
  std::string out(a);
  if (!out.ends_with("/")) out += '/';
  out += b;
  return out;
}

// "/a/./b/../c" becomes "/a/c". A relative path keeps the ".." it cannot cancel ("../../a" stays),
// while an absolute one drops them at the root ("/../a" becomes "/a"). Trailing slashes go, and an
// empty result becomes ".".
std::string normalize_path(std::string_view path) {
  bool absolute = path.starts_with("/");
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  // The <= bound lets the last segment after the final "/" be processed, since j then becomes
  // path.size() and i moves past the end.
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part.empty() || part == ".") {
      // dropped
    } else if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
    } else {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  if (absolute) out.push_back('/');
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k) out += '/';
    out += parts[k];
  }
  if (out.empty()) out.push_back('.');
  return out;
}

// "/a/b/" gives "/a", "/a" gives "/", "a" gives "." and "/" gives "/". Because the parent of "/"
// is "/", the upward walks stop there.
std::string parent_dir(std::string_view path) {
  while (path.size() > 1 && path.ends_with("/")) path.remove_suffix(1);
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// The whole file, or the errno of the failing open or read.
static std::expected<std::string, int> read_file_text(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno);
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return std::unexpected(err);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

// The errno is dropped, so a missing file and an unreadable one look the same to callers.
std::optional<std::string> read_file_bytes(const std::string& path) {
  auto text = read_file_text(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

std::expected<std::string, OpError> resolve(std::string_view specifier, std::optional<std::string_view> referrer,
                                            Mode mode, const Builtins& builtins, PackageCache& packages) {
  // An empty referrer or a "node:" one counts as no referrer at all: the base becomes the working
  // directory and error messages leave the referrer out.
  if (referrer && (referrer->empty() || referrer->starts_with("node:"))) referrer.reset();
  std::string base;
  // Any referrer that does not begin with "/", a file: URL included, leaves the base at the
  // working directory.
  if (referrer && referrer->starts_with("/")) {
    // A referrer that ends in "/" names a directory (createRequire("/app/")), as in Node.
    base = referrer->ends_with("/") ? normalize_path(*referrer) : parent_dir(*referrer);
  } else {
    base = current_dir();
  }

  if (specifier.starts_with("node:")) {
    // "node:fs" comes back unchanged when "fs" is registered. A bare "fs" becomes "node:fs", so
    // registered names are never looked up in node_modules.
    if (builtins.sources.contains(specifier.substr(5))) return std::string(specifier);
    return std::unexpected(OpError::make("Error", "No such built-in module: " + std::string(specifier))
                               .with_code("ERR_UNKNOWN_BUILTIN_MODULE"));
  }
  if (builtins.sources.contains(specifier)) return "node:" + std::string(specifier);

  Context cx{mode, packages};
  // The decoded path goes through the same mode rules as a plain path. Passing it to not_found
  // makes the import error name the path, not the URL.
  if (specifier.starts_with("file://")) {
    std::string path = url_rest_to_path(specifier.substr(7));
    if (auto found = probe(path, cx)) return canonicalize(*found);
    return std::unexpected(not_found(specifier, referrer, base, mode, path));
  }
  if (is_relative_or_absolute(specifier)) {
    std::string candidate = normalize_path(join_path(base, specifier));
    // In import mode a directory is refused before any probing, even one that has an index file or
    // a "main".
    if (mode == Mode::Import && is_dir(candidate)) {
      std::string message = "Directory import '" + candidate +
                            "' is not supported resolving ES modules imported from " +
                            (referrer ? std::string(*referrer) : std::string()) + import_hint(candidate, base, cx);
      return std::unexpected(OpError::make("Error", std::move(message)).with_code("ERR_UNSUPPORTED_DIR_IMPORT"));
    }
    if (auto found = probe(candidate, cx)) return canonicalize(*found);
    OpError e = not_found(specifier, referrer, base, mode, candidate);
    // Only import mode adds the "Did you mean" hint, because require would already have found that
    // file.
    if (mode == Mode::Import) e.message += import_hint(candidate, base, cx);
    return std::unexpected(std::move(e));
  }
  if (specifier.starts_with("#")) return resolve_imports(specifier, referrer, base, cx);
  return resolve_package(specifier, referrer, base, cx);
}

// A plain text scan that ignores comments and strings: "import" or "await" anywhere counts.
// "export" counts unless an 's' follows it, so "module.exports = 1" gives false and "export
// default 1" gives true.
bool may_have_module_syntax(std::string_view source) {
  if (source.find("import") != std::string_view::npos || source.find("await") != std::string_view::npos) return true;
  // "exports" (CommonJS) does not count.
  for (std::size_t at = source.find("export"); at != std::string_view::npos; at = source.find("export", at + 6)) {
    if (at + 6 >= source.size() || source[at + 6] != 's') return true;
  }
  return false;
}

// The extension decides first. Then the nearest parseable package.json decides, and it alone,
// since the walk stops there even when its "type" is missing or another value. A kind noted by the
// parser comes next, and finally a syntax scan, where "auto" means it may be either kind.
std::string_view module_kind(std::string_view path, PackageCache& packages, std::optional<std::string_view> source) {
  if (path.ends_with(".json")) return "json";
  if (path.ends_with(".mjs")) return "esm";
  if (path.ends_with(".cjs")) return "cjs";
  // A relative path is joined with the working directory, so the package.json walk always starts
  // from an absolute directory.
  std::string dir = parent_dir(path.starts_with("/") ? std::string(path) : join_path(current_dir(), path));
  for (;;) {
    if (const PackageJson* pkg = packages.get(dir)) {
      if (pkg->type && pkg->type->is_string()) {
        if (pkg->type->as_string() == "module") return "esm";
        if (pkg->type->as_string() == "commonjs") return "cjs";
      }
      break;
    }
    std::string parent = parent_dir(dir);
    if (parent == dir || dir == ".") break;
    dir = std::move(parent);
  }
  std::string key(path);
  if (std::string_view noted = packages.noted_kind(key); !noted.empty()) return noted;
  if (source) return may_have_module_syntax(*source) ? "auto" : "cjs";
  // A file that cannot be read gives "cjs".
  auto text = read_file_bytes(key);
  return text && may_have_module_syntax(*text) ? "auto" : "cjs";
}

std::string_view main_file_kind(OpState& state, std::string_view path) {
  // A missing file gives "cjs". "auto" and "json" also map to "cjs": only a sure "esm" starts a
  // main file as an ES module.
  if (!is_file(std::string(path))) return "cjs";
  return module_kind(path, package_cache(state)) == "esm" ? "esm" : "cjs";
}

std::expected<std::string, OpError> read_module(std::string_view path) {
  std::string p(path);
  // A path with an embedded NUL is refused with EINVAL before any open, since the C string handed
  // to open() would end at the NUL.
  if (p.find('\0') != std::string::npos) return std::unexpected(OpError::io_condition("EINVAL", "open", p));
  auto text = read_file_text(p);
  if (!text) return std::unexpected(OpError::io(text.error(), "open", p));
  std::string out = std::move(*text);
  // Text that is not valid UTF-8 is refused as EIO.
  if (!valid_utf8(out)) return std::unexpected(OpError::io_condition("EIO", "open", p));
  // "#!" becomes "//" so the shebang line turns into a comment with the same length, which leaves
  // every line and column unchanged.
  if (out.starts_with("#!")) out.replace(0, 2, "//");
  return out;
}

std::string file_url(std::string_view path) {
  std::string text(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  std::string out = text.starts_with("/") ? "file://" : "file:///";
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kKeep = "!$&'()*+,-./:;=@_~";
  for (unsigned char c : text) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                (c < 0x80 && kKeep.find(static_cast<char>(c)) != std::string_view::npos);
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::expected<std::string, OpError> file_url_to_path(std::string_view url) {
  if (!url.starts_with("file://")) {
    return std::unexpected(
        OpError::make("TypeError", "The URL must be of scheme file").with_code("ERR_INVALID_URL_SCHEME"));
  }
  std::string_view rest = url.substr(7);
  if (rest.size() > 8 && rest.starts_with("localhost")) rest.remove_prefix(9);
  std::size_t cut = rest.find_first_of("?#");
  // The query and fragment are cut before decoding, so an encoded "%23" survives as a literal '#'
  // in the path.
  if (cut != std::string_view::npos) rest = rest.substr(0, cut);
  return url_rest_to_path(rest);
}

// The cache is created on first use and kept in this OpState, so every resolution through the same
// state shares its records and noted kinds.
PackageCache& package_cache(OpState& state) {
  if (PackageCache* cache = state.try_get<PackageCache>()) return *cache;
  return state.put(PackageCache{});
}

}  // namespace zelk::modules
