// Fuzz target: the module specifier resolver, in both modes, against a small fixed tree of packages
// (exports and imports maps, patterns, conditions). The input is "specifier\nreferrer" (referrer relative
// to the tree's root, optional).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "modules/resolve.h"

namespace {

// Builds the package tree once under a fresh temporary directory, registers its removal at exit
// and returns the root path.
std::string make_tree() {
  char tmpl[] = "/tmp/zelk-fuzz-resolve-XXXXXX";
  // The root is static so that the capture-free lambda given to atexit can still name it when it
  // runs at process exit.
  static std::string root = ::mkdtemp(tmpl);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  });
  auto write = [&](const std::string& rel, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(root) / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream flushes and closes at the end of this statement, so the file exists
    // before anything resolves against it. Empty text gives an empty file.
    std::ofstream(p) << text;
  };
  // The root package's imports cover an exact target, a pattern, a conditional target and a bare
  // package name ("#dep" to "exp").
  write("package.json", R"({"name": "app", "imports": {"#u": "./lib/u.js", "#f/*": "./lib/f/*.js",
    "#c": {"import": "./lib/c.mjs", "default": "./lib/c.js"}, "#dep": "exp"}})");
  for (const char* f : {"lib/u.js", "lib/c.mjs", "lib/c.js", "lib/f/x.js", "main.js", "dir/index.js", "data.json"}) {
    write(f, "");
  }
  // exp's exports cover require-before-default conditions, two overlapping patterns, a fallback
  // array whose first entry is not relative, a null target and a target that leaves the package.
  write("node_modules/exp/package.json", R"({"name": "exp", "exports": {".": {"require": "./r.cjs", "default": "./d.js"},
    "./feat/*": "./src/*.js", "./feat/*.js": "./src/*.js", "./arr": ["nope", "./a.js"], "./null": null,
    "./outside": "../../main.js"}})");
  for (const char* f : {"r.cjs", "d.js", "src/x.js", "src/y/z.js", "a.js"}) write(std::string("node_modules/exp/") + f, "");
  // main names lib/entry with no extension, while only lib/entry.js is written.
  write("node_modules/plain/package.json", R"({"main": "lib/entry"})");
  write("node_modules/plain/lib/entry.js", "");
  // sugar's exports is a bare string rather than a map.
  write("node_modules/sugar/package.json", R"({"exports": "./m.js"})");
  write("node_modules/sugar/m.js", "");
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::modules;
  // These statics persist across runs, so the package cache carries what it has read from one
  // input to the next.
  static const std::string root = make_tree();
  static zelk::Builtins builtins = [] {
    zelk::Builtins b;
    // Three built-in names are registered with empty sources.
    for (const char* name : {"fs", "path", "node:test"}) b.sources[name] = "";
    return b;
  }();
  static PackageCache packages;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string specifier = input;
  std::string referrer = root + "/main.js";
  // With no newline, the whole input is the specifier and the referrer is main.js. For example,
  // "#u\nlib/c.js" gives the specifier "#u" and the referrer root/lib/c.js.
  if (auto nl = input.find('\n'); nl != std::string::npos) {
    specifier = input.substr(0, nl);
    referrer = root + "/" + input.substr(nl + 1);
  }
  // The same pair is resolved in both modes, so the require and import conditions each get
  // exercised.
  for (Mode mode : {Mode::Require, Mode::Import}) {
    auto r = resolve(specifier, referrer, mode, builtins, packages);
    // Failed resolutions are accepted. A success that yields an empty path is the one case that
    // aborts.
    if (r && r->empty()) __builtin_trap();
  }
  return 0;
}
