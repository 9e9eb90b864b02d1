/*
 * Tests module resolution, module kinds, the module-syntax word scan, path and file: URL
 * conversion, read_module, and the ES-module load plans and JSON parser from esm.h. The
 * ResolveTest fixture builds a fresh tree under a new temporary directory in SetUp and removes it
 * in TearDown. Each test therefore gets its own files and its own empty PackageCache. Expected
 * paths are built from root_, so they match the canonical paths that resolve returns.
 */
#include "modules/resolve.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "modules/esm.h"

namespace zelk::modules {
namespace {

namespace fs = std::filesystem;

class ResolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX suffix in place, so tmpl holds the created directory's name
    // afterwards.
    char tmpl[] = "/tmp/zelk-resolve-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // Canonicalised because resolve reports canonical paths; if /tmp is a symlink, the raw
    // template would never compare equal to a result.
    root_ = fs::canonical(tmpl).string();
    // Only the names matter to these cases; "node_modules/fs" below checks that a built-in name
    // wins over a package of the same name.
    builtins_.sources = {{"fs", ""}, {"fs/promises", ""}, {"_web", ""}, {"zelk", ""}};

    // Require-mode probing order, one directory per step.
    write("probe/a.js");
    write("probe/a.json");
    write("probe/b.json");
    write("probe/b.cjs");
    write("probe/c.cjs");
    write("probe/c.mjs");
    write("probe/d.mjs");
    // "main" names "lib/start" without an extension, so probing extends it to start.js, and that
    // beats the directory's own index.js.
    write("probe/e/package.json", R"({"main": "lib/start"})");
    write("probe/e/lib/start.js");
    write("probe/e/index.js");
    // A "main" that names nothing falls back to the directory index rather than failing.
    write("probe/f/package.json", R"({"main": "missing"})");
    write("probe/f/index.js");
    write("probe/g/index.json");
    // Here "main" names a directory, which is resolved through its own index.cjs.
    write("probe/h/package.json", R"({"main": "sub"})");
    write("probe/h/sub/index.cjs");
    // An unparsable package.json is ignored, leaving index.cjs as the result.
    write("probe/i/package.json", "{ not json");
    write("probe/i/index.cjs");
    // "./y.js" does not exist as written, so require mode appends ".js" and finds y.js.js.
    write("probe/y.js.js");
    // A file with no extension; import mode must accept it by its exact name.
    write("probe/exact");
    write("dir with space/m.js");
    // link.js must resolve to its target probe/a.js, since results are canonical paths.
    fs::create_symlink(root_ + "/probe/a.js", root_ + "/link.js");

    write("node_modules/plain/index.js");
    write("node_modules/withmain/package.json", R"({"main": "./lib/m.js"})");
    write("node_modules/withmain/lib/m.js");
    write("node_modules/withmain/other.js");
    write("node_modules/@scope/pkg/index.js");
    write("node_modules/@scope/pkg/extra.js");
    write("node_modules/fs/index.js");
    // The exports map covers condition order, two patterns where the longer prefix must win, an
    // array whose first entry is not a "./" target, a target file that is never written
    // ("./gone"), and a target that leaves the package ("./outside").
    write("node_modules/exp/package.json", R"({
      "name": "exp",
      "exports": {
        ".": {"require": "./r.cjs", "default": "./d.js"},
        "./feat/*": "./src/*.js",
        "./feat/special/*": "./special/*.js",
        "./data": "./data.json",
        "./arr": ["nope", "./arr.js"],
        "./import-only": {"import": "./i.mjs"},
        "./nested": {"node": {"import": "./n.mjs", "require": "./n.cjs"}},
        "./gone": "./gone.js",
        "./outside": "../plain/index.js"
      }})");
    // These are the targets of the map above. hidden.js exists but is not exported, and gone.js is
    // left out on purpose.
    for (auto f : {"r.cjs", "d.js", "src/a/b.js", "special/x.js", "data.json", "arr.js", "i.mjs", "n.mjs", "n.cjs",
                   "hidden.js"}) {
      write(std::string("node_modules/exp/") + f);
    }
    // "default" is listed before "require", so even require mode takes d.js: conditions match in
    // document order, not by priority.
    write("node_modules/defaultfirst/package.json", R"({"exports": {"default": "./d.js", "require": "./r.cjs"}})");
    write("node_modules/defaultfirst/d.js");
    write("node_modules/defaultfirst/r.cjs");
    // A string "exports" stands for the "." entry alone, so no subpath such as sugar/x is
    // exported.
    write("node_modules/sugar/package.json", R"({"exports": "./main.js"})");
    write("node_modules/sugar/main.js");
    write("node_modules/sugar/x.js");
    write("node_modules/shadowed/hidden.js");
    // From deep/er/main.js the search finds deep/node_modules first. That shadows the root
    // "plain", and it reaches a "shadowed" package whose exports end the search.
    write("deep/er/main.js");
    write("deep/node_modules/plain/index.js");
    write("deep/node_modules/shadowed/package.json", R"({"exports": {".": "./index.js"}})");
    // Package imports: the nearest package.json above the importer holds the "#" map.
    write("app/package.json", R"({"imports": {"#u": "./lib/u.js", "#c": {"import": "./lib/c.mjs", "default": "./lib/c.js"},
      "#f/*": "./lib/f/*.js", "#dep": "plain", "#gone": "./lib/gone.js"}})");
    for (auto f : {"lib/u.js", "lib/c.mjs", "lib/c.js", "lib/f/x.js"}) write(std::string("app/") + f);
    // A nested package with its own imports map; a file in app itself must not see "#own".
    write("app/node_modules/inner/package.json", R"({"imports": {"#own": "./own.js"}})");
    write("app/node_modules/inner/own.js");
    write("deep/node_modules/shadowed/index.js");
  }

  void TearDown() override { fs::remove_all(root_); }

  // Creates missing parent directories; the default empty text gives an empty file, enough for
  // resolution cases.
  void write(const std::string& rel, const std::string& text = "") {
    fs::path p = fs::path(root_) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

  std::string root_;
  Builtins builtins_;
  // gtest builds a new fixture object for each test, so the read counts in
  // ReadsEachPackageJsonOnce start from this test's own reads.
  PackageCache packages_;
};

struct Case {
  const char* specifier;
  const char* referrer;  // relative to the root; "" for none
  Mode mode;
  // A leading "!" means the call must fail with that error code; "node:" results are compared as
  // written; anything else is joined to root_.
  const char* want;  // a path relative to the root, "node:..." or "!CODE"
};

TEST_F(ResolveTest, ResolvesSpecifiers) {
  const Mode R = Mode::Require, I = Mode::Import;
  const Case cases[] = {
      // Built-ins come first and cannot be shadowed by node_modules.
      {"fs", "main.js", R, "node:fs"},
      {"fs", "main.js", I, "node:fs"},
      {"node:fs", "main.js", R, "node:fs"},
      {"fs/promises", "main.js", R, "node:fs/promises"},
      {"_web", "", R, "node:_web"},
      {"node:nope", "main.js", R, "!ERR_UNKNOWN_BUILTIN_MODULE"},
      // Require-mode probing order.
      {"./a", "probe/main.js", R, "probe/a.js"},
      {"./b", "probe/main.js", R, "probe/b.json"},
      {"./c", "probe/main.js", R, "probe/c.cjs"},
      {"./d", "probe/main.js", R, "probe/d.mjs"},
      {"./e", "probe/main.js", R, "probe/e/lib/start.js"},
      {"./f", "probe/main.js", R, "probe/f/index.js"},
      {"./g", "probe/main.js", R, "probe/g/index.json"},
      {"./h", "probe/main.js", R, "probe/h/sub/index.cjs"},
      {"./i", "probe/main.js", R, "probe/i/index.cjs"},
      {"./y.js", "probe/main.js", R, "probe/y.js.js"},
      {"../probe/./a.js", "probe/main.js", R, "probe/a.js"},
      {"./probe", "main.js", R, "!MODULE_NOT_FOUND"},
      {"./link.js", "main.js", R, "probe/a.js"},
      // Import mode takes exact names only and rejects directories.
      {"./a", "probe/main.js", I, "!ERR_MODULE_NOT_FOUND"},
      {"./a.js", "probe/main.js", I, "probe/a.js"},
      {"./exact", "probe/main.js", I, "probe/exact"},
      {"./e", "probe/main.js", I, "!ERR_UNSUPPORTED_DIR_IMPORT"},
      // file: URLs.
      {"file://ROOT/dir%20with%20space/m.js", "", I, "dir with space/m.js"},
      {"file://ROOT/probe/a", "", R, "probe/a.js"},
      {"file://ROOT/probe/a", "", I, "!ERR_MODULE_NOT_FOUND"},
      // Packages.
      {"plain", "main.js", R, "node_modules/plain/index.js"},
      {"plain", "main.js", I, "node_modules/plain/index.js"},
      {"plain", "deep/er/main.js", R, "deep/node_modules/plain/index.js"},
      {"withmain", "deep/er/main.js", R, "node_modules/withmain/lib/m.js"},
      {"withmain/other", "main.js", R, "node_modules/withmain/other.js"},
      {"withmain/other", "main.js", I, "!ERR_MODULE_NOT_FOUND"},
      {"withmain/other.js", "main.js", I, "node_modules/withmain/other.js"},
      {"@scope/pkg", "main.js", R, "node_modules/@scope/pkg/index.js"},
      {"@scope/pkg/extra", "main.js", R, "node_modules/@scope/pkg/extra.js"},
      {"nope", "main.js", R, "!MODULE_NOT_FOUND"},
      {"", "main.js", R, "!MODULE_NOT_FOUND"},
      // Exports: conditions in document order, patterns, arrays, nesting.
      {"exp", "main.js", R, "node_modules/exp/r.cjs"},
      {"exp", "main.js", I, "node_modules/exp/d.js"},
      {"defaultfirst", "main.js", R, "node_modules/defaultfirst/d.js"},
      {"exp/feat/a/b", "main.js", R, "node_modules/exp/src/a/b.js"},
      {"exp/feat/special/x", "main.js", R, "node_modules/exp/special/x.js"},
      {"exp/data", "main.js", R, "node_modules/exp/data.json"},
      {"exp/arr", "main.js", R, "node_modules/exp/arr.js"},
      {"exp/import-only", "main.js", R, "!ERR_PACKAGE_PATH_NOT_EXPORTED"},
      {"exp/import-only", "main.js", I, "node_modules/exp/i.mjs"},
      {"exp/nested", "main.js", R, "node_modules/exp/n.cjs"},
      {"exp/nested", "main.js", I, "node_modules/exp/n.mjs"},
      {"exp/hidden.js", "main.js", R, "!ERR_PACKAGE_PATH_NOT_EXPORTED"},
      {"exp/gone", "main.js", R, "!MODULE_NOT_FOUND"},
      {"exp/outside", "main.js", R, "!ERR_PACKAGE_PATH_NOT_EXPORTED"},
      {"sugar", "main.js", R, "node_modules/sugar/main.js"},
      {"sugar/x", "main.js", R, "!ERR_PACKAGE_PATH_NOT_EXPORTED"},
      // A package with exports ends the search: the outer node_modules is not tried.
      {"shadowed/hidden.js", "deep/er/main.js", R, "!ERR_PACKAGE_PATH_NOT_EXPORTED"},
      {"shadowed/hidden.js", "main.js", R, "node_modules/shadowed/hidden.js"},
      // Imports: exact keys, conditions, patterns, bare targets; each package sees its own map only.
      {"#u", "app/sub/main.js", R, "app/lib/u.js"},
      {"#c", "app/main.js", R, "app/lib/c.js"},
      {"#c", "app/main.js", I, "app/lib/c.mjs"},
      {"#f/x", "app/main.js", I, "app/lib/f/x.js"},
      {"#dep", "app/main.js", R, "node_modules/plain/index.js"},
      {"#own", "app/node_modules/inner/own.js", R, "app/node_modules/inner/own.js"},
      {"#own", "app/main.js", R, "!ERR_PACKAGE_IMPORT_NOT_DEFINED"},
      {"#u", "main.js", R, "!ERR_PACKAGE_IMPORT_NOT_DEFINED"},
      {"#gone", "app/main.js", I, "!ERR_MODULE_NOT_FOUND"},
      {"#", "app/main.js", R, "!ERR_INVALID_MODULE_SPECIFIER"},
  };
  for (const Case& c : cases) {
    std::string specifier = c.specifier;
    if (specifier.starts_with("file://ROOT")) specifier = "file://" + root_ + specifier.substr(11);
    std::optional<std::string_view> referrer;
    // An empty referrer becomes nullopt rather than an empty path, so these cases resolve with no
    // referrer at all.
    std::string ref = *c.referrer ? root_ + "/" + c.referrer : "";
    if (!ref.empty()) referrer = ref;
    auto r = resolve(specifier, referrer, c.mode, builtins_, packages_);
    std::string want = c.want;
    // Labels any failure below with the specifier and mode, because all cases share one loop.
    SCOPED_TRACE(specifier + (c.mode == Mode::Import ? " (import)" : " (require)"));
    if (want.starts_with("!")) {
      // gtest evaluates the streamed message only when the assertion fails, which is exactly when
      // r holds a value, so *r is safe to print.
      ASSERT_FALSE(r.has_value()) << *r;
      // The error code is carried in the error's "code" property, not in its message.
      EXPECT_EQ(r.error().props.at("code").as_string(), want.substr(1));
    } else if (want.starts_with("node:")) {
      ASSERT_TRUE(r.has_value()) << r.error().message;
      EXPECT_EQ(*r, want);
    } else {
      ASSERT_TRUE(r.has_value()) << r.error().message;
      EXPECT_EQ(*r, root_ + "/" + want);
    }
  }
}

// Require-mode messages append a "Require stack" only when there is a referrer. Import-mode
// messages name the resolved absolute path and the importer. A directory import suggests the file
// that the package's "main" resolves to.
TEST_F(ResolveTest, ErrorMessages) {
  std::string main = root_ + "/probe/main.js";
  struct Msg {
    const char* specifier;
    bool with_referrer;
    Mode mode;
    std::string want;
  };
  const Msg cases[] = {
      {"nope", true, Mode::Require, "Cannot find module 'nope'\nRequire stack:\n- " + main},
      {"./nope", false, Mode::Require, "Cannot find module './nope'"},
      {"nope", true, Mode::Import, "Cannot find package 'nope' imported from " + main},
      {"./nope", true, Mode::Import, "Cannot find module '" + root_ + "/probe/nope' imported from " + main},
      {"./e", true, Mode::Import,
       "Directory import '" + root_ + "/probe/e' is not supported resolving ES modules imported from " + main +
           "\nDid you mean to import \"./e/lib/start.js\"?"},
      {"node:nope", true, Mode::Require, "No such built-in module: node:nope"},
  };
  for (const Msg& c : cases) {
    std::optional<std::string_view> referrer;
    if (c.with_referrer) referrer = main;
    auto r = resolve(c.specifier, referrer, c.mode, builtins_, packages_);
    ASSERT_FALSE(r.has_value()) << c.specifier;
    EXPECT_EQ(r.error().message, c.want);
    // Every failure here has class Error, unlike the TypeError of file_url_to_path.
    EXPECT_EQ(r.error().cls, "Error");
  }
}

// Resolves against the working directory, so the test switches into probe and restores the old
// directory before any ASSERT can return early and leave the process inside a tree that TearDown
// deletes.
TEST_F(ResolveTest, WithoutReferrerResolvesAgainstTheWorkingDirectory) {
  std::string saved = fs::current_path().string();
  fs::current_path(root_ + "/probe");
  auto found = resolve("./a", std::nullopt, Mode::Require, builtins_, packages_);
  // A relative referrer only labels messages, so "./b" still resolves against the working
  // directory, giving probe/b.json.
  auto relative_ref = resolve("./b", std::string_view("x/y.js"), Mode::Require, builtins_, packages_);
  auto missing = resolve("./zz", std::nullopt, Mode::Import, builtins_, packages_);
  // A referrer ending in "/" is taken as a directory, so "./a" resolves inside probe itself.
  auto dir_ref = resolve("./a", std::string_view(root_ + "/probe/"), Mode::Require, builtins_, packages_);
  fs::current_path(saved);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, root_ + "/probe/a.js");
  ASSERT_TRUE(relative_ref.has_value());
  EXPECT_EQ(*relative_ref, root_ + "/probe/b.json");
  ASSERT_FALSE(missing.has_value());
  // With no referrer, the import-mode message names the working directory as the importer.
  EXPECT_EQ(missing.error().message,
            "Cannot find module '" + root_ + "/probe/zz' imported from " + root_ + "/probe");
  ASSERT_TRUE(dir_ref.has_value());
  EXPECT_EQ(*dir_ref, root_ + "/probe/a.js");
}

// Each round resolves through exp's and probe/e's package.json. Repeated rounds must not raise the
// read count beyond what the first round took.
TEST_F(ResolveTest, ReadsEachPackageJsonOnce) {
  std::string main = root_ + "/main.js";
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(resolve("exp", std::string_view(main), Mode::Require, builtins_, packages_).has_value());
    ASSERT_TRUE(resolve("./probe/e", std::string_view(main), Mode::Require, builtins_, packages_).has_value());
  }
  std::size_t reads = packages_.reads();
  // A later change on disk is not seen: the parsed record is kept.
  write("node_modules/exp/package.json", R"({"exports": "./d.js"})");
  // Rewritten on disk, yet the cached record still routes require to r.cjs and no new read
  // happens.
  auto again = resolve("exp", std::string_view(main), Mode::Require, builtins_, packages_);
  EXPECT_EQ(packages_.reads(), reads);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, root_ + "/node_modules/exp/r.cjs");
}

// Covers extension precedence over content, a broken nearest package.json being passed over for
// the parent's "type", and a non-string "type" counting as undecided. An undecided file is then
// classified by its text, and a missing file counts as empty text, hence "cjs".
TEST_F(ResolveTest, ModuleKinds) {
  write("k/plain.json", "{}");
  write("k/m.mjs", "module.exports = 1");
  write("k/c.cjs", "export const a = 1;");
  write("k/mod/package.json", R"({"type": "module"})");
  write("k/mod/a.js", "module.exports = 1");
  write("k/mod/sub/package.json", "{ broken");
  write("k/mod/sub/b.js", "");
  write("k/cjs/package.json", R"({"type": "commonjs"})");
  write("k/cjs/a.js", "export const a = 1;");
  write("k/odd/package.json", R"({"type": 5})");
  write("k/odd/a.js", "export const a = 1;");
  write("k/odd/b.js", "exports.a = 1;");
  write("k/scan/esm.js", "// lead\n  export const a = 1;\n");
  write("k/scan/cjs.js", "module.exports = { a: 1 };\nexports.b = 2;\n");
  struct {
    const char* file;
    const char* want;
  } cases[] = {
      {"k/plain.json", "json"}, {"k/m.mjs", "esm"},       {"k/c.cjs", "cjs"},      {"k/mod/a.js", "esm"},
      {"k/mod/sub/b.js", "esm"}, {"k/cjs/a.js", "cjs"},   {"k/odd/a.js", "auto"},  {"k/odd/b.js", "cjs"},
      {"k/scan/esm.js", "auto"}, {"k/scan/cjs.js", "cjs"}, {"k/scan/missing.js", "cjs"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(module_kind(root_ + "/" + c.file, packages_), c.want) << c.file;
  }
  // A decision noted for a file stands; an extension or a "type" still comes first.
  packages_.note_kind(root_ + "/k/scan/esm.js", "esm");
  packages_.note_kind(root_ + "/k/cjs/a.js", "esm");
  EXPECT_EQ(module_kind(root_ + "/k/scan/esm.js", packages_), "esm");
  EXPECT_EQ(module_kind(root_ + "/k/cjs/a.js", packages_), "cjs");
}

// Only whole words count: "exports" does not contain the word "export", while a template string
// that merely holds "import" still returns true.
TEST(ModuleSyntax, WordsThatModuleSyntaxNeeds) {
  struct {
    const char* source;
    bool want;
  } cases[] = {
      {"export const a = 1;", true}, {"import fs from 'fs';", true}, {"await x;", true},
      {"const s = `\nimport x from 'y'`;", true},  // the parser decides; only the words are looked for
      {"exports.a = 1", false}, {"module.exports = 1; exports.b = 2", false}, {"exports.a = 1; export {}", true},
      {"require('a')", false}, {"", false},
  };
  for (auto& c : cases) EXPECT_EQ(may_have_module_syntax(c.source), c.want) << c.source;
}

TEST(FileUrl, FromPath) {
  struct {
    const char* path;
    const char* want;
  } cases[] = {
      {"/tmp/a.js", "file:///tmp/a.js"},
      {"/tmp/dir with space/a.js", "file:///tmp/dir%20with%20space/a.js"},
      {"/a/100%#?.js", "file:///a/100%25%23%3F.js"},
      {"/a/!$&'()*+,-.:;=@_~", "file:///a/!$&'()*+,-.:;=@_~"},
      {"/caf\xC3\xA9", "file:///caf%C3%A9"},
      {"C:\\dir\\a.js", "file:///C:/dir/a.js"},
      {"", "file:///"},
  };
  for (auto& c : cases) EXPECT_EQ(file_url(c.path), c.want) << c.path;
}

TEST(FileUrl, ToPath) {
  struct {
    const char* url;
    const char* want;
  } cases[] = {
      {"file:///tmp/a.js", "/tmp/a.js"},
      {"file:///tmp/dir%20with%20space/a.js#frag", "/tmp/dir with space/a.js"},
      {"file:///tmp/a.js?q=1", "/tmp/a.js"},
      {"file://localhost/etc/hosts", "/etc/hosts"},
      {"file:////double", "/double"},
      {"file:///bad%zzescape%4", "/bad%zzescape%4"},
      {"file:///caf%C3%A9", "/caf\xC3\xA9"},
      {"file:///x%FFy", "/x\xEF\xBF\xBDy"},
      {"file://", "/"},
  };
  for (auto& c : cases) {
    auto r = file_url_to_path(c.url);
    ASSERT_TRUE(r.has_value()) << c.url;
    EXPECT_EQ(*r, c.want) << c.url;
  }
  // Any scheme other than file fails as a TypeError with a fixed message.
  auto bad = file_url_to_path("http://x/a.js");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().cls, "TypeError");
  EXPECT_EQ(bad.error().message, "The URL must be of scheme file");
  EXPECT_EQ(bad.error().props.at("code").as_string(), "ERR_INVALID_URL_SCHEME");
}

TEST(Paths, NormalizeAndParent) {
  // A trailing "/" and empty components are dropped, and ".." above the root stays at the root. In
  // a relative path a ".." with nothing before it is kept.
  EXPECT_EQ(normalize_path("/a/./b/../c//d/"), "/a/c/d");
  EXPECT_EQ(normalize_path("/../a"), "/a");
  EXPECT_EQ(normalize_path("a/../../b"), "../b");
  EXPECT_EQ(normalize_path("/"), "/");
  EXPECT_EQ(parent_dir("/a/b.js"), "/a");
  EXPECT_EQ(parent_dir("/b.js"), "/");
  EXPECT_EQ(parent_dir("b.js"), ".");
}

// "#!" becomes "//", so "#!/usr/bin/env" reads as "///usr/bin/env" and the file keeps its line
// count.
TEST_F(ResolveTest, ReadModule) {
  write("r/shebang.js", "#!/usr/bin/env zelk\nconsole.log(1)\n");
  // 0xFF and 0xFE are not valid UTF-8, so the read must fail as an "open" error that carries the
  // path.
  write("r/bad.js", "ok \xFF\xFE bytes");
  auto ok = read_module(root_ + "/r/shebang.js");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(*ok, "///usr/bin/env zelk\nconsole.log(1)\n");
  auto missing = read_module(root_ + "/r/none.js");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message, "ENOENT: no such file or directory, open '" + root_ + "/r/none.js'");
  EXPECT_EQ(missing.error().props.at("syscall").as_string(), "open");
  auto bad = read_module(root_ + "/r/bad.js");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().props.at("syscall").as_string(), "open");
  EXPECT_EQ(bad.error().props.at("path").as_string(), root_ + "/r/bad.js");
}

// esm_load turns a resolved file into a plan: generated source for JSON and ES modules, or a value
// expression for CommonJS files and built-ins. The state gets the built-in table before any load.
TEST_F(ResolveTest, EsmLoadPlans) {
  // The leading byte order mark is dropped, and the JSON text is embedded as a string literal
  // passed to JSON.parse.
  write("l/data.json", "\xEF\xBB\xBF{\"a\": [1, 2]}");
  write("l/bad.json", "{\"a\": }");
  write("l/c.cjs", "module.exports = 1");
  write("dir with space/e.mjs", "#!shebang\nexport default 1;\n");
  OpState state;
  state.put(builtins_);
  auto json = esm_load(state, root_ + "/l/data.json");
  ASSERT_TRUE(json.has_value());
  EXPECT_EQ(json->source, "export default JSON.parse(\"{\\\"a\\\": [1, 2]}\");\n");
  auto bad = esm_load(state, root_ + "/l/bad.json");
  ASSERT_FALSE(bad.has_value());
  // The parser's message is prefixed with the path. In "{\"a\": }" the "}" sits at column 7, and
  // unlike read_module errors no properties are attached.
  EXPECT_EQ(bad.error().message, root_ + "/l/bad.json: expected value at line 1 column 7");
  EXPECT_TRUE(bad.error().props.empty());
  auto cjs = esm_load(state, root_ + "/l/c.cjs");
  ASSERT_TRUE(cjs.has_value());
  EXPECT_EQ(cjs->value_expression, "globalThis.__zelk.requireFile(\"" + root_ + "/l/c.cjs\")");
  auto builtin = esm_load(state, "node:fs");
  ASSERT_TRUE(builtin.has_value());
  // The "node:" prefix is stripped before the name is passed to require.
  EXPECT_EQ(builtin->value_expression, "globalThis.__zelk.require(\"fs\")");
  auto esm = esm_load(state, root_ + "/dir with space/e.mjs");
  ASSERT_TRUE(esm.has_value());
  std::string path = root_ + "/dir with space/e.mjs";
  std::string url = "file://" + root_ + "/dir%20with%20space/e.mjs";
  // The import.meta assignments are prepended on the same line as the module's first line, and the
  // shebang becomes a comment, so line numbers in the file still match.
  EXPECT_EQ(esm->source, "import.meta.url=\"" + url + "\";import.meta.filename=\"" + path +
                             "\";import.meta.dirname=\"" + root_ + "/dir with space\";import.meta.resolve=(s)=>"
                             "globalThis.__zelk.resolveImport(s,import.meta.filename);//shebang\nexport default 1;\n");
  auto missing = esm_load(state, root_ + "/l/none.js");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message, "ENOENT: no such file or directory, open '" + root_ + "/l/none.js'");
  // A missing file keeps the system message but carries no syscall or path properties here.
  EXPECT_TRUE(missing.error().props.empty());
}

TEST(EsmSource, Wrapper) {
  EXPECT_EQ(wrapper_source("V", {"a", "b"}),
            "const __m = V;\nexport default __m;\nconst __e0 = __m[\"a\"];\nconst __e1 = __m[\"b\"];\n"
            "export { __e0 as a, __e1 as b };\n");
  // "default", "my-key", "1a" and the non-ASCII name are dropped; only "$ok" and "_x9" are
  // exported, and the __e numbers count kept names only, in input order.
  EXPECT_EQ(wrapper_source("V", {"default", "my-key", "\xCF\x80", "1a", "$ok", "_x9"}),
            "const __m = V;\nexport default __m;\nconst __e0 = __m[\"$ok\"];\nconst __e1 = __m[\"_x9\"];\n"
            "export { __e0 as $ok, __e1 as _x9 };\n");
  // With no names only the default export remains.
  EXPECT_EQ(wrapper_source("V", {}), "const __m = V;\nexport default __m;\n");
  EXPECT_EQ(export_names_query("V"), "globalThis.__zelk.exportNames(V)");
}

TEST(DocJson, KeepsDocumentOrder) {
  // A repeated key keeps the position of its first appearance but takes the last value, so "z"
  // stays first with value 2 and the object has two members.
  auto doc = parse_doc_json(R"({"z": 1, "a": {"require": "./r", "default": "./d"}, "z": 2})");
  ASSERT_TRUE(doc.has_value());
  const auto& members = doc->as_object();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].first, "z");
  EXPECT_EQ(std::get<double>(members[0].second.v), 2);
  const auto& inner = members[1].second.as_object();
  EXPECT_EQ(inner[0].first, "require");
  EXPECT_EQ(inner[1].first, "default");
  // A surrogate-pair escape decodes to one four-byte UTF-8 sequence, not two three-byte ones.
  auto esc = parse_doc_json(R"(["\u00e9\ud83d\ude00\n", -1.5e2, true, null])");
  ASSERT_TRUE(esc.has_value());
  EXPECT_EQ(esc->as_array()[0].as_string(), "\xC3\xA9\xF0\x9F\x98\x80\n");
  struct {
    const char* text;
    const char* want;
  } errors[] = {
      {"", "EOF while parsing a value at line 1 column 1"},
      {"{\n  \"a\": }", "expected value at line 2 column 8"},
      {"[1 2]", "expected ',' or ']' at line 1 column 4"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"\"abc", "EOF while parsing a string at line 1 column 5"},
      {"{1: 2}", "key must be a string at line 1 column 2"},
      {"01", "trailing characters at line 1 column 2"},
  };
  for (auto& e : errors) {
    auto r = parse_doc_json(e.text);
    ASSERT_FALSE(r.has_value()) << e.text;
    EXPECT_EQ(r.error(), e.want) << e.text;
  }
  // Five thousand unclosed brackets must come back as an error value.
  std::string deep(5000, '[');
  EXPECT_FALSE(parse_doc_json(deep).has_value());
}

}  // namespace
}  // namespace zelk::modules
