'use strict';
// The CommonJS loader ("zelk:cjs"), run once as a function of `internal` before the bootstrap. It loads the
// built-in modules (`internal.require`) and files (`require`, `Module._cache`), and publishes the entry
// points that the bootstrap and the ES module loader call: requireFile, runMainCjs, resolveImport,
// exportNames, Module, makeRequire.
//
// The bootstrap loads "_errors" through internal.require before `internal.errors` exists, so errors raised
// on the built-in path build themselves when the builders are not installed yet.

const {
  op_module_resolve,
  op_module_kind,
  op_module_note_kind,
  op_module_read,
  op_builtin_source,
  op_file_url,
} = internal.ops;

const kBuiltinHead = '(function (module, exports, require, internal) {';
// A file's wrapper takes two lines of its own, numbered -1 and 0, so that the file's first line is line 1
// and its columns are the file's own (stack traces, source positions).
const kFileHead = '(function (exports, require, module, __filename, __dirname) {\n\n';
const kFileFirstLine = -1;
const kTail = '\n})';

// Built-in name -> { id, exports }.
const builtinCache = new Map();
let mainModule;

// The stack starts at the loader function that failed, not inside the builders.
function codeError(Base, code, message, caller) {
  let err;
  if (internal.errors !== undefined) {
    err = internal.errors.codeError(Base, code, message);
  } else {
    err = new Base(message);
    err.code = code;
  }
  if (Error.captureStackTrace) Error.captureStackTrace(err, caller);
  return err;
}

// The text before the last separator; the separator itself when it is the first character; "." when there
// is none.
function dirname(p) {
  const i = Math.max(p.lastIndexOf('/'), p.lastIndexOf('\\'));
  if (i > 0) return p.slice(0, i);
  if (i === 0) return p[0];
  return '.';
}

function requireBuiltin(name) {
  if (name.startsWith('node:')) name = name.slice(5);
  const cached = builtinCache.get(name);
  if (cached !== undefined) return cached.exports;
  const source = op_builtin_source(name);
  if (source === undefined) {
    throw codeError(Error, 'ERR_UNKNOWN_BUILTIN_MODULE', `No such built-in module: node:${name}`, requireBuiltin);
  }
  // Cached before it runs, so a cycle between built-ins sees the partial exports.
  const record = { id: name, exports: {} };
  builtinCache.set(name, record);
  try {
    const fn = internal.compile(kBuiltinHead + source + kTail, `node:${name}`);
    fn.call(undefined, record, record.exports, requireBuiltin, internal);
  } catch (err) {
    builtinCache.delete(name);
    throw err;
  }
  return record.exports;
}

function Module(id = '', parent) {
  this.id = id;
  this.path = dirname(id);
  this.exports = {};
  this.filename = null;
  this.loaded = false;
  this.children = [];
  Object.defineProperty(this, 'parent', { value: parent, writable: true, enumerable: false, configurable: true });
  if (parent) parent.children.push(this);
}

Module._cache = Object.create(null);

Module.prototype.require = function require(id) {
  return loadFrom(id, this);
};

// Three loader internals of Node that widely used packages call directly (resolve-from and import-fresh,
// require-from-string). Resolution itself never reads `paths`; _nodeModulePaths only reports the list.
Module._resolveFilename = function _resolveFilename(request, parent) {
  validateId(request);
  return resolveFrom(request, parent);
};

// The node_modules folders looked up from an absolute folder, nearest first.
function nodeModulePaths(absolute) {
  const paths = [];
  const parts = absolute.split('/').filter((part) => part !== '');
  for (let i = parts.length; i > 0; i--) {
    if (parts[i - 1] === 'node_modules') continue;
    paths.push('/' + parts.slice(0, i).join('/') + '/node_modules');
  }
  paths.push('/node_modules');
  return paths;
}

Module._nodeModulePaths = function _nodeModulePaths(from) {
  return nodeModulePaths(requireBuiltin('path').resolve(String(from)));
};

Module.prototype._compile = function _compile(content, filename) {
  let source = String(content);
  if (source.startsWith('#!')) source = '//' + source.slice(2);
  const fn = internal.compile(kFileHead + source + kTail, String(filename), kFileFirstLine);
  return fn.call(this.exports, this.exports, makeRequire(this), this, filename, dirname(String(filename)));
};

function referrerOf(mod) {
  return mod && typeof mod.filename === 'string' ? mod.filename : null;
}

// A module that cannot be found names every requiring module up to the main one, as Node does.
function withRequireStack(err, id, parent) {
  if (err === null || typeof err !== 'object' || err.code !== 'MODULE_NOT_FOUND' || !parent) return err;
  const stack = [];
  for (let m = parent; m && typeof m.filename === 'string' && stack.length < 1000; m = m.parent) {
    stack.push(m.filename);
  }
  if (stack.length === 0) return err;
  const old = err.message;
  err.message = `${String(old).split('\nRequire stack:')[0]}\nRequire stack:\n- ${stack.join('\n- ')}`;
  if (typeof err.stack === 'string' && err.stack.includes(old)) err.stack = err.stack.replace(old, err.message);
  err.requireStack = stack;
  return err;
}

function resolveRequest(id, parent) {
  try {
    return op_module_resolve(id, referrerOf(parent), 'require');
  } catch (err) {
    throw withRequireStack(err, id, parent);
  }
}

function loadFrom(id, parent) {
  const resolved = resolveRequest(id, parent);
  if (resolved.startsWith('node:')) return requireBuiltin(resolved.slice(5));
  return loadFile(resolved, parent, false).exports;
}

function loadFile(filename, parent, isMain) {
  const cache = Module._cache;
  const cached = cache[filename];
  if (cached !== undefined) {
    if (cached[kEsm] === true && !cached.loaded) throw requireCycleError(filename, parent);
    if (parent && !parent.children.includes(cached)) parent.children.push(cached);
    return cached;
  }
  const mod = new Module(isMain ? '.' : filename, parent);
  mod.filename = filename;
  mod.path = dirname(filename);
  // The node_modules folders a bare request from this module is looked up in, as Node lists them.
  mod.paths = mod.path.startsWith('/') ? nodeModulePaths(mod.path) : [];
  if (isMain) mainModule = mod;
  // Cached before it runs, so a cycle sees the partial exports.
  cache[filename] = mod;
  try {
    if (filename.endsWith('.node')) {
      throw codeError(Error, 'ERR_NOT_SUPPORTED',
                      `Native addons (${filename}) are not supported by Zelk yet. Use a JavaScript package instead.`,
                      loadFile);
    }
    let kind = op_module_kind(filename);
    // require() of a file without an extension decides its kind by its syntax, whatever the package's
    // "type" says, as Node does (packages ship CommonJS files so inside "type": "module" packages).
    // The decision is not recorded: import() of the same file still takes the package's "type".
    let noteKind = true;
    if (kind === 'esm' && !isMain && !filename.slice(filename.lastIndexOf('/') + 1).includes('.')) {
      kind = 'auto';
      noteKind = false;
    }
    if (kind === 'json') {
      let text = op_module_read(filename);
      if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
      try {
        mod.exports = JSON.parse(text);
      } catch (err) {
        err.message = `${filename}: ${err.message}`;
        throw err;
      }
    } else if (kind === 'esm') {
      if (isMain) return runMainEsm(mod);
      mod[kEsm] = true;
      mod.exports = requireEsm(filename, parent);
    } else {
      const source = op_module_read(filename);
      let fn;
      if (kind === 'auto') {
        // CommonJS unless it fails to compile as such and compiles as an ES module.
        try {
          fn = internal.compile(kFileHead + source + kTail, filename, kFileFirstLine);
        } catch (err) {
          if (!(err instanceof SyntaxError) || !internal.parsesAsModule(source)) throw err;
        }
        if (noteKind) op_module_note_kind(filename, fn === undefined ? 'esm' : 'cjs');
        if (fn === undefined) {
          if (isMain) return runMainEsm(mod);
          mod[kEsm] = true;
          mod.exports = requireEsm(filename, parent);
        }
      } else {
        fn = internal.compile(kFileHead + source + kTail, filename, kFileFirstLine);
      }
      if (fn !== undefined) fn.call(mod.exports, mod.exports, makeRequire(mod), mod, filename, mod.path);
    }
  } catch (err) {
    if (cache[filename] === mod) delete cache[filename];
    throw err;
  }
  mod.loaded = true;
  return mod;
}

// A main file that turned out to be an ES module runs through import(), as when its kind is known up front.
function runMainEsm(mod) {
  delete Module._cache[mod.filename];
  mainModule = undefined;
  internal.importMain(mod.filename);
  return mod;
}

// Marks the records of ES modules loaded by require().
const kEsm = Symbol('esm');
let esmRequireDepth = 0;

function requireCycleError(filename, parent) {
  return codeError(Error, 'ERR_REQUIRE_CYCLE_MODULE',
                   `Cannot require() ES Module ${filename} in a cycle. (from ${referrerOf(parent)})` +
                   ' A cycle involving require(esm) is not allowed to maintain invariants mandated by the ' +
                   'ECMAScript specification. Try making at least part of the dependency in the graph lazily loaded.',
                   loadFile);
}

// require() of an ES module: its namespace, loaded and evaluated synchronously; the value of its
// "module.exports" export when it has one; with a default export (and no __esModule export), an object
// that also says __esModule: true, so that code compiled from ES modules to CommonJS finds the default.
function requireEsm(filename, parent) {
  const from = referrerOf(parent);
  let result;
  esmRequireDepth++;
  try {
    result = internal.requireEsm(filename);
  } finally {
    esmRequireDepth--;
  }
  if (result[0] === 1) {
    throw codeError(Error, 'ERR_REQUIRE_ASYNC_MODULE',
                    'require() cannot be used on an ESM graph with top-level await. Use import() instead. To see ' +
                    'where the top-level await comes from, use --experimental-print-required-tla.' +
                    `\n  From ${from} \n  Requiring ${filename} `, loadFile);
  }
  if (result[0] === 2) throw requireCycleError(filename, parent);
  const ns = result[1];
  if ('module.exports' in ns) return ns['module.exports'];
  if (!('default' in ns) || '__esModule' in ns) return ns;
  const out = Object.create(null);
  Object.defineProperty(out, Symbol.toStringTag, { value: 'Module' });
  const keys = Object.keys(ns);
  keys.push('__esModule');
  keys.sort();
  for (const key of keys) {
    Object.defineProperty(out, key, { value: key === '__esModule' ? true : ns[key], enumerable: true, writable: true });
  }
  return Object.preventExtensions(out);
}

function validateId(id) {
  if (typeof id !== 'string') throw internal.errors.invalidArgType('id', 'of type string', id);
  if (id === '') throw internal.errors.invalidArgValue('id', id, 'must be a non-empty string');
}

// A built-in keeps its "node:" prefix only when the id had it.
function resolveFrom(id, parent) {
  const resolved = resolveRequest(id, parent);
  if (resolved.startsWith('node:') && !id.startsWith('node:')) return resolved.slice(5);
  return resolved;
}

// require.resolve with `paths`: each directory in turn is the starting point, as if the requiring module
// lived there; the first that resolves wins.
function resolveInPaths(id, paths, mod, caller) {
  if (lookupPaths(id, mod) === null) return resolveFrom(id, mod);
  const path = requireBuiltin('path');
  for (const dir of paths) {
    try {
      return resolveFrom(id, { filename: path.join(path.resolve(String(dir)), 'noop.js') });
    } catch (err) {
      if (err === null || typeof err !== 'object' || err.code !== 'MODULE_NOT_FOUND') throw err;
    }
  }
  const referrer = referrerOf(mod);
  const stack = referrer === null ? '' : `\nRequire stack:\n- ${referrer}`;
  throw codeError(Error, 'MODULE_NOT_FOUND', `Cannot find module '${id}'${stack}`, caller);
}

// The directories a request is looked up in: null for a built-in, the module's own directory for a
// relative request, its node_modules chain otherwise.
function lookupPaths(id, mod) {
  if (id.startsWith('node:') || op_builtin_source(id) !== undefined) return null;
  const dir = typeof mod.filename === 'string' ? dirname(mod.filename) : requireBuiltin('process').cwd();
  if (id === '.' || id === '..' || id.startsWith('./') || id.startsWith('../')) return [dir];
  return Module._nodeModulePaths(dir);
}

function makeRequire(mod) {
  function require(id) {
    validateId(id);
    return loadFrom(id, mod);
  }
  require.resolve = function resolve(id, options) {
    validateId(id);
    if (options !== null && typeof options === 'object' && options.paths !== undefined) {
      if (!Array.isArray(options.paths)) throw internal.errors.invalidArgValue('options.paths', options.paths);
      return resolveInPaths(id, options.paths, mod, resolve);
    }
    return resolveFrom(id, mod);
  };
  require.resolve.paths = function paths(id) {
    validateId(id);
    return lookupPaths(id, mod);
  };
  require.cache = Module._cache;
  Object.defineProperty(require, 'main', {
    get() {
      return mainModule;
    },
    enumerable: true,
    configurable: true,
  });
  return require;
}

// The ES module loader's way to CommonJS files. While a require() of an ES module loads its graph, a
// CommonJS module that is still running cannot be imported: its exports are not final.
function requireFile(filename) {
  const cached = Module._cache[filename];
  if (esmRequireDepth > 0 && cached !== undefined && !cached.loaded && cached[kEsm] !== true) {
    throw codeError(Error, 'ERR_REQUIRE_CYCLE_MODULE', `Cannot import CommonJS Module ${filename} in a cycle.`,
                    requireFile);
  }
  return loadFile(filename, null, false).exports;
}

function runMainCjs(filename) {
  loadFile(filename, null, true);
}

function resolveImport(specifier, referrer) {
  const resolved = op_module_resolve(String(specifier), referrer, 'import');
  return resolved.startsWith('node:') ? resolved : op_file_url(resolved);
}

function exportNames(value) {
  if ((typeof value === 'object' && value !== null) || typeof value === 'function') return Object.keys(value);
  return [];
}

internal.require = requireBuiltin;
internal.requireFile = requireFile;
internal.runMainCjs = runMainCjs;
internal.resolveImport = resolveImport;
internal.exportNames = exportNames;
internal.Module = Module;
internal.makeRequire = makeRequire;
