// Lookup over the generated table of embedded sources, with the ZELK_JS_DIR development switch.
#include "core/builtin_js.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace zelk::builtin_js {

// One entry of the generated table. data is not terminated, so size gives its length. get and all
// stop at the first entry whose name is null.
struct RawSource {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};
extern const RawSource kRawSources[];

namespace {

namespace fs = std::filesystem;

// Reads the whole file as binary. A missing or unreadable file gives an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Mirrors tools/js2c/js2c.py.
std::map<std::string, std::string> read_dir(const fs::path& dir) {
  std::map<std::string, std::string> out;
  const std::pair<const char*, const char*> specials[] = {
      {"engine.js", "zelk:engine"}, {"cjs.js", "zelk:cjs"}, {"bootstrap.js", "zelk:bootstrap"}};
  // Each of the three top-level files is stored under its fixed name, and any that is absent is
  // skipped.
  for (auto [file, name] : specials) {
    if (fs::exists(dir / file)) out[name] = read_file(dir / file);
  }
  // Numbered files such as "10_a.js" inside a subdirectory of lib are parts of one module named
  // after that directory.
  const std::regex part(R"(^\d\d_.*\.js$)");
  fs::path lib = dir / "lib";
  if (!fs::exists(lib)) return out;
  std::map<std::string, std::map<std::string, std::string>> parts;
  for (auto& entry : fs::recursive_directory_iterator(lib)) {
    if (!entry.is_regular_file()) continue;
    std::string file = entry.path().filename().string();
    if (!file.ends_with(".js")) continue;
    std::string rel_dir = fs::relative(entry.path().parent_path(), lib).generic_string();
    // A numbered file directly in lib is not a part. For example, lib/url/10_a.js and
    // lib/url/20_b.js join into "url", lib/path.js becomes "path", and lib/fs/promises.js becomes
    // "fs/promises".
    if (std::regex_match(file, part) && rel_dir != ".") {
      parts[rel_dir][file] = read_file(entry.path());
    } else {
      std::string name = (rel_dir == "." ? "" : rel_dir + "/") + file.substr(0, file.size() - 3);
      out[name] = read_file(entry.path());
    }
  }
  for (auto& [name, files] : parts) {
    std::string joined;
    // The inner map is sorted by file name, so parts join in the order of their two-digit
    // prefixes.
    for (auto& [f, text] : files) joined += text;
    // Assigned after the walk, so a part group replaces a plain file that maps to the same name.
    out[name] = joined;
  }
  return out;
}

const std::map<std::string, std::string>* dev_sources() {
  // Read once on first use and never freed, so the views handed out by get and all stay valid.
  static const std::map<std::string, std::string>* sources = [] {
    const char* dir = std::getenv("ZELK_JS_DIR");
    // An unset or empty variable selects the embedded table.
    if (!dir || !*dir) return static_cast<std::map<std::string, std::string>*>(nullptr);
    return new std::map<std::string, std::string>(read_dir(dir));
  }();
  return sources;
}

}  // namespace

// FNV-1a over 8-byte little-endian words, then the remaining bytes: a word at a time, since start-up hashes
// the text of every built-in it loads.
std::uint64_t text_hash(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  std::size_t i = 0;
  // A 20-byte string hashes two words at offsets 0 and 8, then bytes 16 to 19 one at a time.
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    // Swapping on big-endian hosts makes each word read little-endian, so the hash is the same on
    // every host.
    if constexpr (std::endian::native == std::endian::big) w = std::byteswap(w);
    h ^= w;
    h *= 1099511628211ull;
  }
  for (; i < s.size(); ++i) {
    h ^= static_cast<unsigned char>(s[i]);
    h *= 1099511628211ull;
  }
  return h;
}

std::optional<std::string_view> get(std::string_view name) {
  // In development mode the embedded table is not consulted at all: a name missing from the
  // directory is absent.
  if (auto* dev = dev_sources()) {
    auto it = dev->find(std::string(name));
    if (it == dev->end()) return std::nullopt;
    return it->second;
  }
  // Linear scan that stops at the entry with a null name.
  for (const RawSource* s = kRawSources; s->name; ++s) {
    if (name == s->name) return std::string_view(reinterpret_cast<const char*>(s->data), s->size);
  }
  return std::nullopt;
}

std::vector<std::pair<std::string_view, std::string_view>> all() {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  if (auto* dev = dev_sources()) {
    for (auto& [k, v] : *dev) out.emplace_back(k, v);
    return out;
  }
  for (const RawSource* s = kRawSources; s->name; ++s) {
    out.emplace_back(s->name, std::string_view(reinterpret_cast<const char*>(s->data), s->size));
  }
  return out;
}

}  // namespace zelk::builtin_js
