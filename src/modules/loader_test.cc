// The module system inside a real engine: the CommonJS loader script and the ES module loader hooks, with
// only the modules extension installed (no bootstrap), so these cases run without the rest of the runtime.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "modules/modules_extension.h"

namespace zelk::modules {
namespace {

namespace fs = std::filesystem;

// Each test gets its own canonical temporary directory and an engine running only the modules
// extension plus a small test script.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zelk-loader-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // Canonicalized so the paths the tests build match the canonical paths the loader uses as
    // module names, even where /tmp is a symlink.
    root_ = fs::canonical(tmpl).string();
    auto e = engine::Engine::create({}, state_, [](PendingOp) { return std::uint64_t{0}; });
    ASSERT_TRUE(e) << e.error().text();
    engine_ = std::move(*e);
    std::vector<Extension> exts;
    exts.push_back(make_extension());
    Extension test("test");
    // Exposes internal as a global, replaces its tick and rejection hooks with no-ops, and adds
    // out plus fail, which records "name code message" so that error codes show up in the expected
    // text.
    test.add_startup_script("test:start",
                            "globalThis.internal = internal; internal.processTicksAndRejections = () => {};"
                            "internal.onUnhandledRejection = () => {};"
                            "globalThis.out = [];"
                            "globalThis.fail = (e) => out.push(`${e.name} ${e.code} ${e.message}`);");
    exts.push_back(std::move(test));
    auto installed = engine_->install(exts);
    ASSERT_TRUE(installed) << installed.error().text();
  }

  void TearDown() override {
    engine_.reset();
    fs::remove_all(root_);
  }

  void write(const std::string& rel, const std::string& text) {
    fs::path p = fs::path(root_) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }

  // Runs code, drains the job queue and returns globalThis.out joined with line feeds.
  std::string run(const std::string& code) {
    auto r = engine_->eval_script(code);
    EXPECT_TRUE(r) << r.error().text();
    // Drains pending jobs so that promise callbacks from dynamic imports have run before out is
    // read.
    auto drained = engine_->process_ticks_and_rejections();
    EXPECT_TRUE(drained) << drained.error().text();
    auto out = engine_->eval_script("out.join('\\n')");
    EXPECT_TRUE(out) << out.error().text();
    // An empty string stands for any failure or a non-JSON result.
    return out && out->is_json() ? out->json().as_string() : "";
  }

  std::string root_;
  OpState state_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(LoaderTest, RequiresFilesWithCacheCyclesAndJson) {
  // a exports early, then requires b, which requires a back mid-load and sees only {"early":1}.
  write("a.js", "exports.early = 1; const b = require('./b'); exports.late = 2;"
                "module.exports.seen = b.sawA;");
  write("b.js", "const a = require('./a'); exports.sawA = JSON.stringify(a);");
  // The leading UTF-8 byte order mark must be skipped for the parse to succeed.
  write("data.json", "\xEF\xBB\xBF{\"n\": [1, 2]}");
  write("bad.json", "{\"n\": }");
  // counter.js bumps a global each time it actually runs, so repeated values show cache hits.
  write("counter.js", "globalThis.count = (globalThis.count || 0) + 1; module.exports = count;");
  write("esm.mjs", "export default 1;");
  std::string req = "internal.requireFile";
  std::string out = run(
      "const a = " + req + "('" + root_ + "/a.js');"
      "out.push(a.seen, Object.keys(a).join());"
      "const m = internal.Module._cache['" + root_ + "/a.js'];"
      "out.push(m.loaded, m.children.length, m.children[0].loaded, m.children[0].children[0] === m);"
      "out.push(JSON.stringify(" + req + "('" + root_ + "/data.json')));"
      "try { " + req + "('" + root_ + "/bad.json'); } catch (e) { out.push(e.message.startsWith('" + root_ +
      "/bad.json: ')); }"
      "out.push('" + root_ + "/bad.json' in internal.Module._cache);"
      "out.push(" + req + "('" + root_ + "/counter.js'), " + req + "('" + root_ + "/counter.js'));"
      "delete internal.Module._cache['" + root_ + "/counter.js'];"
      "out.push(" + req + "('" + root_ + "/counter.js'));"
      "out.push(Object.keys(" + req + "('" + root_ + "/esm.mjs')).join());");
  // The expected lines are a's view from the cycle, a's final keys, the cache entry loaded with
  // one loaded child whose child is a again, the BOM-free JSON, bad.json's path-prefixed error
  // with no cache entry, counter cached twice then rerun after deletion, and an ES module file
  // required as an object with __esModule and default.
  EXPECT_EQ(out, "{\"early\":1}\nearly,late,seen\ntrue\n1\ntrue\ntrue\n{\"n\":[1,2]}\ntrue\nfalse\n1\n1\n2\n"
                 "__esModule,default");
}

TEST_F(LoaderTest, RequireFunctionAndModuleBuiltin) {
  // At the top level of a CommonJS file, this is its exports object.
  write("dir/main.js", "module.exports = { require, module, __filename, __dirname, self: this === exports };");
  write("dir/lib.js", "module.exports = 'lib';");
  std::string out = run(
      "const r = internal.requireFile('" + root_ + "/dir/main.js');"
      "out.push(r.__filename === '" + root_ + "/dir/main.js', r.__dirname === '" + root_ + "/dir', r.self);"
      "out.push(r.require.resolve('module'), r.require.resolve('node:module'));"
      "out.push(r.require.resolve('./lib') === '" + root_ + "/dir/lib.js', r.require('./lib'));"
      "out.push(r.require.cache === internal.Module._cache, r.require.main);"
      "try { r.require('./missing'); } catch (e) { fail(e); }"
      "const M = internal.require('node:module');"
      "out.push(M === internal.Module, M.isBuiltin('node:module'), M.isBuiltin('_nope'), M.builtinModules.join());"
      "const req = M.createRequire('" + root_ + "/dir/x.js');"
      "out.push(req('./lib'), new M('x').path);"
      "try { internal.require('nope'); } catch (e) { fail(e); }");
  // require.resolve keeps "node:" only when it was given, require.main joins as an empty line, a
  // miss lists the requiring file in the require stack, createRequire resolves from the given
  // file, and an unknown built-in is named with its "node:" prefix.
  EXPECT_EQ(out, "true\ntrue\ntrue\nmodule\nnode:module\ntrue\nlib\ntrue\n\nError MODULE_NOT_FOUND Cannot find module "
                 "'./missing'\nRequire stack:\n- " + root_ + "/dir/main.js\n"
                 "true\ntrue\nfalse\nmodule\nlib\n.\n"
                 "Error ERR_UNKNOWN_BUILTIN_MODULE No such built-in module: node:nope");
}

TEST_F(LoaderTest, ImportsEveryKind) {
  // A shebang first line and top-level await are accepted in an ES module.
  write("dir one/main.mjs",
        "#!/usr/bin/env zelk\n"
        "import fn, { x } from './lib.cjs';\n"
        "import M, { isBuiltin } from 'node:module';\n"
        "import data from './data.json';\n"
        "import def, { named } from './esm.js';\n"
        "const later = await Promise.resolve('tla');\n"
        "out.push(fn(), x, M === internal.Module, isBuiltin('module'), JSON.stringify(data), def, named, later);\n"
        "out.push(import.meta.url, import.meta.filename, import.meta.dirname);\n"
        "out.push(import.meta.resolve('./lib.cjs'), import.meta.resolve('module'));\n");
  // Of f's properties only x becomes a named export: default is skipped, "my-key" is not an
  // identifier, and the last name is not ASCII.
  write("dir one/lib.cjs",
        "function f() { return 'f'; } f.x = 'x'; f.default = 'no'; f['my-key'] = 1; f['\xCF\x80'] = 2;"
        "module.exports = f;");
  write("dir one/data.json", "\xEF\xBB\xBF[1, {\"a\": true}]");
  write("dir one/package.json", "{}");
  write("dir one/esm.js", "export default 'd';\nexport const named = 'n';\n");
  std::string dir = root_ + "/dir one";
  // main.mjs exports nothing, so the namespace has 0 keys, the last line of the output.
  std::string out = run("import('" + dir + "/main.mjs').then(ns => out.push(Object.keys(ns).length), fail);");
  // The space in the directory is percent-encoded in URLs but kept as is in filename and dirname;
  // resolving a built-in gives its "node:" name.
  EXPECT_EQ(out, "f\nx\ntrue\ntrue\n[1,{\"a\":true}]\nd\nn\ntla\nfile://" + root_ +
                     "/dir%20one/main.mjs\n" + dir + "/main.mjs\n" + dir + "\nfile://" + root_ +
                     "/dir%20one/lib.cjs\nnode:module\n0");
  // The CommonJS module ran once and is shared with require.
  EXPECT_EQ(run("out.length = 0; out.push(internal.requireFile('" + dir + "/lib.cjs').x);"), "x");
}

TEST_F(LoaderTest, LoadErrors) {
  write("m/throws.cjs", "throw new RangeError('boom');");
  write("m/bad.json", "[1,");
  write("m/syntax.mjs", "export const = 1;");
  write("m/sub/index.js", "");
  write("m/only.js", "");
  // main.mjs and pkg.mjs fail on their own imports, so the error names each of them as the
  // importer.
  write("m/main.mjs", "import './nope.js';");
  write("m/pkg.mjs", "import 'nope';");
  std::string m = root_ + "/m";
  // Imports run one after another so out keeps this order; a SyntaxError is checked by type only.
  std::string out = run(
      "(async () => { for (const s of ['" + m + "/main.mjs', '" + m + "/pkg.mjs', '" + m + "/sub', '" + m +
      "/only', '" + m + "/throws.cjs', '" + m + "/bad.json', '" + m + "/syntax.mjs', 'node:nope']) {"
      "  try { await import(s); out.push('ok ' + s); } catch (e) {"
      "    if (e instanceof SyntaxError) out.push('SyntaxError'); else fail(e); } } })();");
  // The top-level imports have no importing module: the directory import names an empty importer
  // and the extensionless path names the working directory, while errors thrown by module code
  // carry no code.
  EXPECT_EQ(out,
            "Error ERR_MODULE_NOT_FOUND Cannot find module '" + m + "/nope.js' imported from " + m + "/main.mjs\n"
            "Error ERR_MODULE_NOT_FOUND Cannot find package 'nope' imported from " + m + "/pkg.mjs\n"
            "Error ERR_UNSUPPORTED_DIR_IMPORT Directory import '" + m +
            "/sub' is not supported resolving ES modules imported from \n"
            "Error ERR_MODULE_NOT_FOUND Cannot find module '" + m + "/only' imported from " + fs::current_path().string() + "\n"
            "RangeError undefined boom\n"
            "Error undefined " + m + "/bad.json: EOF while parsing a value at line 1 column 4\n"
            "SyntaxError\n"
            "Error ERR_UNKNOWN_BUILTIN_MODULE No such built-in module: node:nope");
}

}  // namespace
}  // namespace zelk::modules
