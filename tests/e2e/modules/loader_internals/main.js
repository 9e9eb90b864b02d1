// Node's loader internals that packages call directly: _resolveFilename with a parent record (resolve-from),
// _nodeModulePaths, Module.prototype._compile (require-from-string), and a fresh load through the cache.
const Module = require('module');
const path = require('path');
const rel = (p) => (typeof p === 'string' ? p.split(__dirname).join('.') : p);

const fromFile = path.join(__dirname, 'lib', 'noop.js');
const parent = { id: fromFile, filename: fromFile, paths: Module._nodeModulePaths(path.dirname(fromFile)) };
for (const id of ['dep', './counter', '../main.js', 'fs', 'node:fs', 'nope']) {
  try {
    console.log(id, '->', rel(Module._resolveFilename(id, parent)));
  } catch (err) {
    console.log(id, '->', err.code, rel(err.message.split('\n')[0]));
  }
}

for (const dir of ['/a/b/c', '/a/node_modules/b', '/', '/x/', 'lib']) {
  console.log(dir, JSON.stringify(Module._nodeModulePaths(dir).slice(0, 2).map(rel)));
}

const filename = path.join(__dirname, 'virtual.js');
const m = new Module(filename, module);
m.filename = filename;
m.paths = Module._nodeModulePaths(__dirname);
const result = m._compile('#!/usr/bin/env zelk\nmodule.exports = { dep: require("dep"), file: __filename, dir: __dirname, self: this === exports };\nreturn 7;', filename);
console.log(result, rel(m.exports.dep), rel(m.exports.file), rel(m.exports.dir), m.exports.self, m.loaded);

const counterPath = require.resolve('./lib/counter');
const first = require(counterPath);
first();
first();
delete require.cache[counterPath];
const fresh = module.require(counterPath);
console.log(first(), fresh(), fresh !== first, require(counterPath) === fresh);
