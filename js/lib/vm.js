'use strict';
// vm: scripts run in separate engine contexts of this runtime, each with its own built-ins and global
// object. A contextified object's properties appear on the context's global object as accessors that read
// and write the object itself, and globals that code creates in the context are moved onto the object (or,
// for declared variables that cannot be moved, copied back after every run), so writes show on the object as
// in Node. Time limits are checked by the engine's interrupt handler.

const errors = internal.errors;
const { codeError, invalidArgType, validateString, validateObject } = errors;

// contextified object -> { handle, global, builtins: Set of the global's own keys at creation, mirrored }
const contexts = new WeakMap();
const DEFAULT_FILENAME = 'evalmachine.<anonymous>';
const CONSOLE_SETUP = `Object.defineProperty(globalThis, 'console', { value: {}, writable: true, configurable: true });
for (const m of ['debug', 'error', 'info', 'log', 'warn', 'dir', 'dirxml', 'table', 'trace', 'group',
  'groupCollapsed', 'groupEnd', 'clear', 'count', 'countReset', 'assert', 'profile', 'profileEnd', 'time',
  'timeLog', 'timeEnd', 'timeStamp', 'context']) console[m] = function () {};`;

function notSupported(feature, instead) {
  return codeError(Error, 'ERR_NOT_SUPPORTED', `${feature} is not supported by Zelk yet; ${instead}`);
}

function forward(global, sandbox, key) {
  Object.defineProperty(global, key, {
    get() { return sandbox[key]; },
    set(v) { sandbox[key] = v; },
    configurable: true,
    enumerable: true,
  });
}

function contextOf(sandbox, name = 'contextifiedObject') {
  if (sandbox === null || typeof sandbox !== 'object') throw invalidArgType('object', 'of type object', sandbox);
  const c = contexts.get(sandbox);
  if (c === undefined) throw invalidArgType(name, 'an vm.Context', sandbox);
  return c;
}

// Before a run: the object's own keys (also those added since the last run) show on the global.
function syncIn(sandbox, c) {
  for (const key of Reflect.ownKeys(sandbox)) {
    if (c.forwarded.has(key)) continue;
    if (c.mirrored.has(key)) {
      c.global[key] = sandbox[key];
      continue;
    }
    const d = Object.getOwnPropertyDescriptor(c.global, key);
    if (d && !d.configurable) {
      c.mirrored.add(key);
      try { c.global[key] = sandbox[key]; } catch {}
      continue;
    }
    forward(c.global, sandbox, key);
    c.forwarded.add(key);
  }
}

// After a run: globals the code created move onto the object.
function syncOut(sandbox, c) {
  for (const key of Reflect.ownKeys(c.global)) {
    if (c.forwarded.has(key)) continue;
    if (c.mirrored.has(key)) {
      sandbox[key] = c.global[key];
      continue;
    }
    if (c.builtins.has(key)) {
      if (!Object.is(c.global[key], c.builtinValues.get(key))) {
        sandbox[key] = c.global[key];
        if (Object.getOwnPropertyDescriptor(c.global, key).configurable) {
          forward(c.global, sandbox, key);
          c.forwarded.add(key);
        } else {
          c.mirrored.add(key);
        }
      }
      continue;
    }
    const d = Object.getOwnPropertyDescriptor(c.global, key);
    if (d.configurable) {
      Object.defineProperty(sandbox, key, d);
      forward(c.global, sandbox, key);
      c.forwarded.add(key);
    } else {
      c.mirrored.add(key);
      sandbox[key] = c.global[key];
    }
  }
}

function createContext(contextObject = {}, options) {
  if (contextObject === null || typeof contextObject !== 'object') {
    throw invalidArgType('object', 'of type object', contextObject);
  }
  if (options !== undefined) {
    validateObject(options, 'options');
    if (options.microtaskMode !== undefined) {
      throw notSupported('vm microtaskMode', 'leave it unset so the context shares the main microtask queue');
    }
  }
  if (contexts.has(contextObject)) return contextObject;
  const handle = internal.vmCreateContext();
  const global = internal.vmGlobal(handle);
  // Every context has a console whose methods print nothing, as a fresh Node context does.
  internal.vmRun(handle, CONSOLE_SETUP, 'node:vm', 0);
  const builtins = new Set(Reflect.ownKeys(global));
  const builtinValues = new Map();
  for (const key of builtins) builtinValues.set(key, global[key]);
  const c = { handle, global, builtins, builtinValues, forwarded: new Set(), mirrored: new Set() };
  contexts.set(contextObject, c);
  syncIn(contextObject, c);
  return contextObject;
}

function isContext(object) {
  if (object === null || typeof object !== 'object') throw invalidArgType('object', 'of type object', object);
  return contexts.has(object);
}

function normalizeOptions(options) {
  if (typeof options === 'string') return { filename: options };
  if (options === undefined || options === null) return {};
  validateObject(options, 'options');
  return options;
}

function checkTimeout(timeout) {
  if (timeout === undefined) return undefined;
  if (typeof timeout !== 'number') throw invalidArgType('options.timeout', 'of type number', timeout);
  if (!Number.isInteger(timeout) || timeout <= 0 || timeout > 4294967295) {
    throw errors.outOfRange('options.timeout', '>= 1 && <= 4294967295', timeout);
  }
  return timeout;
}

function runIn(c, sandbox, code, filename, lineOffset, timeout) {
  if (c === undefined) return internal.vmRun(undefined, code, filename, lineOffset, timeout);
  syncIn(sandbox, c);
  try {
    return internal.vmRun(c.handle, code, filename, lineOffset, timeout);
  } finally {
    syncOut(sandbox, c);
  }
}

class Script {
  constructor(code, options) {
    code = `${code}`;
    options = normalizeOptions(options);
    const { filename = DEFAULT_FILENAME, lineOffset = 0, columnOffset = 0 } = options;
    validateString(filename, 'options.filename');
    if (!Number.isInteger(lineOffset)) throw invalidArgType('options.lineOffset', 'of type number', lineOffset);
    if (!Number.isInteger(columnOffset)) throw invalidArgType('options.columnOffset', 'of type number', columnOffset);
    if (options.cachedData !== undefined && !ArrayBuffer.isView(options.cachedData)) {
      throw invalidArgType('options.cachedData', 'an instance of Buffer, TypedArray, or DataView', options.cachedData);
    }
    // Syntax errors show now, as in Node.
    internal.vmRun(undefined, code, filename, lineOffset, undefined, true);
    this._code = code;
    this._filename = filename;
    this._lineOffset = lineOffset;
    this.cachedDataRejected = options.cachedData !== undefined ? true : undefined;
    if (this.cachedDataRejected === undefined) delete this.cachedDataRejected;
  }

  runInThisContext(options) {
    const { timeout } = normalizeOptions(options);
    return runIn(undefined, undefined, this._code, this._filename, this._lineOffset, checkTimeout(timeout));
  }

  runInContext(contextifiedObject, options) {
    const c = contextOf(contextifiedObject);
    const { timeout } = normalizeOptions(options);
    return runIn(c, contextifiedObject, this._code, this._filename, this._lineOffset, checkTimeout(timeout));
  }

  runInNewContext(contextObject, options) {
    const sandbox = createContext(contextObject, contextOptions(options));
    return this.runInContext(sandbox, options);
  }

  createCachedData() {
    return Buffer.alloc(0);
  }
}

function contextOptions(options) {
  if (options === null || typeof options !== 'object') return undefined;
  return options.microtaskMode !== undefined ? { microtaskMode: options.microtaskMode } : undefined;
}

function checkCode(code) {
  return `${code}`;
}

function runInThisContext(code, options) {
  code = checkCode(code);
  return new Script(code, options).runInThisContext(options);
}

function runInContext(code, contextifiedObject, options) {
  code = checkCode(code);
  contextOf(contextifiedObject);
  return new Script(code, options).runInContext(contextifiedObject, options);
}

function runInNewContext(code, contextObject, options) {
  code = checkCode(code);
  if (contextObject !== undefined && (contextObject === null || typeof contextObject !== 'object')) {
    throw invalidArgType('object', 'of type object', contextObject);
  }
  const sandbox = createContext(contextObject, contextOptions(options));
  return new Script(code, options).runInContext(sandbox, options);
}

// compileFunction(code, params, { filename, parsingContext, contextExtensions }): a function whose body
// is code, compiled in the given context (the main one by default).
function compileFunction(code, params = [], options = {}) {
  validateString(code, 'code');
  if (!Array.isArray(params)) throw invalidArgType('params', 'an instance of Array', params);
  params.forEach((p, i) => validateString(p, `params[${i}]`));
  validateObject(options, 'options');
  const { filename = '', lineOffset = 0, parsingContext, contextExtensions = [] } = options;
  validateString(filename, 'options.filename');
  if (!Array.isArray(contextExtensions)) {
    throw invalidArgType('options.contextExtensions', 'an instance of Array', contextExtensions);
  }
  const c = parsingContext === undefined ? undefined : contextOf(parsingContext, 'options.parsingContext');
  // Parameters are checked on their own first, so that a body cannot close the parameter list.
  let wrapped = `(function (${params.join(', ')}) {\n${code}\n})`;
  if (contextExtensions.length > 0) {
    const names = contextExtensions.map((_, i) => `__ext${i}`);
    wrapped = `(function (${names.join(', ')}) { ${names.map((n) => `with (${n})`).join(' ')} return ${wrapped}; })`;
  }
  let fn = runIn(c, parsingContext, wrapped, filename, lineOffset - 1, undefined);
  if (contextExtensions.length > 0) fn = fn(...contextExtensions);
  return fn;
}

function measureMemory() {
  return Promise.reject(notSupported('vm.measureMemory', 'use process.memoryUsage() instead'));
}

class SourceTextModule {
  constructor() {
    throw notSupported('vm.SourceTextModule', 'use import() of a module file instead');
  }
}

module.exports = {
  Script,
  createContext,
  isContext,
  runInContext,
  runInNewContext,
  runInThisContext,
  compileFunction,
  measureMemory,
  SourceTextModule,
  constants: Object.freeze({
    USE_MAIN_CONTEXT_DEFAULT_LOADER: Symbol('vm_dynamic_import_main_context_default'),
    DONT_CONTEXTIFY: Symbol('vm_context_no_contextify'),
  }),
};
