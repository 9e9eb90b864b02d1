'use strict';
// The "module" built-in: the CommonJS loader's Module class with createRequire, builtinModules and
// isBuiltin.

const { op_builtin_names } = internal.ops;

const Module = internal.Module;
// Taken once, when this module loads; the registry never changes afterwards.
const builtinModules = op_builtin_names();

function createRequire(filename) {
  // Only an object can be a URL; testing other values must not load the URL global.
  let f = typeof filename === 'object' && filename !== null && filename instanceof URL
    ? filename.href
    : String(filename);
  if (f.startsWith('file://')) f = require('url').fileURLToPath(f);
  const mod = new Module(f);
  mod.filename = f;
  return internal.makeRequire(mod);
}

function isBuiltin(name) {
  let n = String(name);
  if (n.startsWith('node:')) n = n.slice(5);
  return builtinModules.includes(n);
}

Module.createRequire = createRequire;
Module.builtinModules = builtinModules;
Module.isBuiltin = isBuiltin;
Module.Module = Module;

module.exports = Module;
