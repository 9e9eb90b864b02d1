// util, part 2: the utilities besides inspect and format: promise/callback adapters, inheritance and
// deprecation wrappers, deep equality (shared with assert through internal.isDeepEqual), type predicates,
// styled text and the command-line argument parser.

const kCustomPromisify = Symbol.for('nodejs.util.promisify.custom');

function promisify(original) {
  internal.errors.validateFunction(original, 'original');
  const custom = original[kCustomPromisify];
  if (custom) {
    internal.errors.validateFunction(custom, 'util.promisify.custom');
    return custom;
  }
  function fn(...args) {
    return new Promise((resolve, reject) => {
      args.push((err, value) => {
        if (err) reject(err);
        else resolve(value);
      });
      Reflect.apply(original, this, args);
    });
  }
  Object.setPrototypeOf(fn, Object.getPrototypeOf(original));
  Object.defineProperty(fn, kCustomPromisify, { value: fn, enumerable: false, writable: false, configurable: true });
  return Object.defineProperties(fn, Object.getOwnPropertyDescriptors(original));
}
promisify.custom = kCustomPromisify;

function callbackifyOnRejected(reason, cb) {
  if (!reason) {
    const err = internal.errors.codeError(Error, 'ERR_FALSY_VALUE_REJECTION', 'Promise was rejected with falsy value');
    err.reason = reason;
    reason = err;
  }
  return cb(reason);
}

function callbackify(original) {
  internal.errors.validateFunction(original, 'original');
  function callbackified(...args) {
    const last = args.pop();
    internal.errors.validateFunction(last, 'last argument');
    const cb = last.bind(this);
    Reflect.apply(original, this, args).then(
      (value) => process.nextTick(cb, null, value),
      (reason) => process.nextTick(callbackifyOnRejected, reason, cb));
  }
  // Like Node: the result is named after the original with "Callbackified" appended, and counts one more
  // parameter (the callback).
  const descriptors = Object.getOwnPropertyDescriptors(original);
  if (descriptors.length && typeof descriptors.length.value === 'number') descriptors.length.value++;
  if (descriptors.name && typeof descriptors.name.value === 'string') descriptors.name.value += 'Callbackified';
  Object.defineProperties(callbackified, descriptors);
  return callbackified;
}

function inherits(ctor, superCtor) {
  if (ctor === undefined || ctor === null) {
    throw internal.errors.invalidArgType('ctor', 'of type function', ctor);
  }
  if (superCtor === undefined || superCtor === null) {
    throw internal.errors.invalidArgType('superCtor', 'of type function', superCtor);
  }
  if (superCtor.prototype === undefined) {
    throw internal.errors.invalidArgType('superCtor.prototype', 'of type object', superCtor.prototype);
  }
  Object.defineProperty(ctor, 'super_', { value: superCtor, writable: true, configurable: true });
  Object.setPrototypeOf(ctor.prototype, superCtor.prototype);
}

// Deprecation codes that have already produced a warning in this runtime.
const codesWarned = new Set();

function deprecate(fn, msg, code) {
  let warned = false;
  function deprecated(...args) {
    if (!warned) {
      if (code === undefined) {
        warned = true;
        process.emitWarning(msg, 'DeprecationWarning');
      } else if (!codesWarned.has(code)) {
        warned = true;
        codesWarned.add(code);
        process.emitWarning(msg, 'DeprecationWarning', code);
      }
    }
    if (new.target) return Reflect.construct(fn, args, new.target);
    return Reflect.apply(fn, this, args);
  }
  Object.setPrototypeOf(deprecated, fn);
  if (fn.prototype) deprecated.prototype = fn.prototype;
  return deprecated;
}

// ---- Deep equality -------------------------------------------------------------------------------

const objectToString = Object.prototype.toString;
const propertyIsEnumerable = Object.prototype.propertyIsEnumerable;
const kIndexKey = /^(?:0|[1-9][0-9]*)$/;

function isNaNValue(v) {
  return typeof v === 'number' && v !== v;
}

// The primitive inside a boxed primitive, or `kNotBoxed` when the value holds none (a plain object that
// only inherits from Number.prototype, say).
const kNotBoxed = Symbol('kNotBoxed');
function unbox(v) {
  try {
    if (v instanceof Number) return Number.prototype.valueOf.call(v);
    if (v instanceof String) return String.prototype.valueOf.call(v);
    if (v instanceof Boolean) return Boolean.prototype.valueOf.call(v);
    if (v instanceof Symbol) return Symbol.prototype.valueOf.call(v);
    if (typeof BigInt === 'function' && v instanceof BigInt) return BigInt.prototype.valueOf.call(v);
  } catch {
    // Not a real wrapper object.
  }
  return kNotBoxed;
}

// Brand checks: objects that merely inherit from Date.prototype, RegExp.prototype, Map.prototype or
// Set.prototype have none of the internal state, and reading it would throw.
function timeOf(v) {
  try {
    return Date.prototype.getTime.call(v);
  } catch {
    return undefined;
  }
}

function regExpParts(v) {
  try {
    return { source: v.source, flags: v.flags, lastIndex: v.lastIndex };
  } catch {
    return undefined;
  }
}

function isRealMap(v) {
  try {
    Map.prototype.has.call(v, undefined);
    return true;
  } catch {
    return false;
  }
}

function isRealSet(v) {
  try {
    Set.prototype.has.call(v, undefined);
    return true;
  } catch {
    return false;
  }
}

function sameBytes(a, b) {
  if (a.byteLength !== b.byteLength) return false;
  const len = a.byteLength;
  for (let i = 0; i < len; i++) if (a[i] !== b[i]) return false;
  return true;
}

function viewBytes(v) {
  return new Uint8Array(v.buffer, v.byteOffset, v.byteLength);
}

function isRawBuffer(v) {
  return v instanceof ArrayBuffer || (typeof SharedArrayBuffer === 'function' && v instanceof SharedArrayBuffer);
}

// Own enumerable keys: strings, then symbols. Index keys of array buffer views are left out (their
// contents were compared as bytes).
function comparableKeys(o, isView) {
  let keys = Object.keys(o);
  if (isView) keys = keys.filter((k) => !kIndexKey.test(k));
  const symbols = Object.getOwnPropertySymbols(o);
  for (let i = 0; i < symbols.length; i++) {
    if (propertyIsEnumerable.call(o, symbols[i])) keys.push(symbols[i]);
  }
  return keys;
}

function isDeepEqual(a, b, strict, memos) {
  if (a === b) return a !== 0 || !strict || Object.is(a, b);
  if (strict) {
    if (typeof a !== 'object') return isNaNValue(a) && isNaNValue(b);
    if (typeof b !== 'object' || a === null || b === null) return false;
    if (Object.getPrototypeOf(a) !== Object.getPrototypeOf(b)) return false;
  } else {
    if (a === null || typeof a !== 'object') {
      if (b === null || typeof b !== 'object') {
        // eslint-disable-next-line eqeqeq
        return a == b || (isNaNValue(a) && isNaNValue(b));
      }
      return false;
    }
    if (b === null || typeof b !== 'object') return false;
  }

  if (objectToString.call(a) !== objectToString.call(b)) return false;
  const isArray = Array.isArray(a);
  if (isArray !== Array.isArray(b)) return false;
  // Arrays of different lengths differ even when their holes leave the same keys ([,,] and []).
  if (isArray && a.length !== b.length) return false;

  const isView = ArrayBuffer.isView(a);
  if (a instanceof Date) {
    // Invalid dates (NaN) differ from each other, as in Node.
    if (timeOf(a) !== timeOf(b)) return false;
  } else if (a instanceof RegExp) {
    const ra = regExpParts(a);
    const rb = regExpParts(b);
    if (ra !== rb && (ra === undefined || rb === undefined || ra.source !== rb.source ||
                      ra.flags !== rb.flags || ra.lastIndex !== rb.lastIndex)) {
      return false;
    }
  } else if (a instanceof Error) {
    if (!(b instanceof Error) || a.message !== b.message || a.name !== b.name) return false;
  } else if (isView) {
    if (!ArrayBuffer.isView(b) || !sameBytes(viewBytes(a), viewBytes(b))) return false;
  } else if (isRawBuffer(a)) {
    // Buffers without a view differ by their contents, not by their (absent) keys.
    if (!isRawBuffer(b) || !sameBytes(new Uint8Array(a), new Uint8Array(b))) return false;
  } else {
    const boxed = unbox(a);
    if (boxed !== kNotBoxed && !Object.is(boxed, unbox(b))) return false;
  }

  if (memos === undefined) {
    memos = { a: [], b: [] };
  } else {
    const stackA = memos.a;
    for (let i = stackA.length - 1; i >= 0; i--) {
      if (stackA[i] === a && memos.b[i] === b) return true;
    }
  }
  memos.a.push(a);
  memos.b.push(b);
  try {
    return equalContents(a, b, strict, memos, isView);
  } finally {
    memos.a.pop();
    memos.b.pop();
  }
}

function equalContents(a, b, strict, memos, isView) {
  const mapA = a instanceof Map && isRealMap(a);
  const setA = !mapA && a instanceof Set && isRealSet(a);
  if (mapA !== (b instanceof Map && isRealMap(b))) return false;
  if (setA !== (!mapA && b instanceof Set && isRealSet(b))) return false;
  if (mapA) {
    if (a.size !== b.size) return false;
    for (const [key, value] of a) {
      if (b.has(key)) {
        if (!isDeepEqual(value, b.get(key), strict, memos)) return false;
        continue;
      }
      if (key === null || typeof key !== 'object') return false;
      let found = false;
      for (const [otherKey, otherValue] of b) {
        if (isDeepEqual(key, otherKey, strict, memos) && isDeepEqual(value, otherValue, strict, memos)) {
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
  } else if (setA) {
    if (a.size !== b.size) return false;
    for (const value of a) {
      if (b.has(value)) continue;
      if (value === null || typeof value !== 'object') return false;
      let found = false;
      for (const other of b) {
        if (isDeepEqual(value, other, strict, memos)) {
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
  }

  const keysA = comparableKeys(a, isView);
  const keysB = comparableKeys(b, isView);
  if (keysA.length !== keysB.length) return false;
  for (let i = 0; i < keysA.length; i++) {
    const key = keysA[i];
    if (!propertyIsEnumerable.call(b, key)) return false;
    if (!isDeepEqual(a[key], b[key], strict, memos)) return false;
  }
  return true;
}

function isDeepStrictEqual(a, b) {
  return isDeepEqual(a, b, true);
}

internal.isDeepEqual = isDeepEqual;

// ---- Type predicates -----------------------------------------------------------------------------

const typedArrayTag = Object.getOwnPropertyDescriptor(
  Object.getPrototypeOf(Uint8Array.prototype), Symbol.toStringTag).get;
const mapIteratorPrototype = Object.getPrototypeOf(new Map()[Symbol.iterator]());
const setIteratorPrototype = Object.getPrototypeOf(new Set()[Symbol.iterator]());

function isObjectLike(v) {
  return (typeof v === 'object' && v !== null) || typeof v === 'function';
}

// Brand checks: each asks an intrinsic method or accessor that only accepts its own kind of object, so
// objects from other contexts and objects with a changed prototype answer right.
function brandCheck(method) {
  return (v) => {
    if (!isObjectLike(v)) return false;
    try {
      method.call(v);
      return true;
    } catch {
      return false;
    }
  };
}

const getter = (proto, name) => Object.getOwnPropertyDescriptor(proto, name).get;
const typedArrayOf = (name) => (v) => typedArrayTag.call(v) === name;
const AsyncFunctionProto = Object.getPrototypeOf(async function () {});
const GeneratorFunctionProto = Object.getPrototypeOf(function* () {});
const AsyncGeneratorFunctionProto = Object.getPrototypeOf(async function* () {});
const GeneratorProto = GeneratorFunctionProto.prototype;
const AsyncGeneratorProto = AsyncGeneratorFunctionProto.prototype;
const isMapBrand = brandCheck(getter(Map.prototype, 'size'));
const isSetBrand = brandCheck(getter(Set.prototype, 'size'));
const isWeakMapBrand = brandCheck(function () { WeakMap.prototype.has.call(this, {}); });
const isWeakSetBrand = brandCheck(function () { WeakSet.prototype.has.call(this, {}); });
const isArrayBufferBrand = brandCheck(getter(ArrayBuffer.prototype, 'byteLength'));
const isSharedArrayBufferBrand = typeof SharedArrayBuffer === 'function'
  ? brandCheck(getter(SharedArrayBuffer.prototype, 'byteLength'))
  : () => false;
const isNumberObject = brandCheck(Number.prototype.valueOf);
const isStringObject = brandCheck(String.prototype.valueOf);
const isBooleanObject = brandCheck(Boolean.prototype.valueOf);
const isSymbolObject = brandCheck(Symbol.prototype.valueOf);
const isBigIntObject = brandCheck(BigInt.prototype.valueOf);

function protoChainHas(v, proto) {
  for (let p = Object.getPrototypeOf(v); p !== null; p = Object.getPrototypeOf(p)) {
    if (p === proto) return true;
  }
  return false;
}

const types = {
  isExternal: () => false,
  isDate: brandCheck(Date.prototype.getTime),
  isArgumentsObject: (v) => isObjectLike(v) && objectToString.call(v) === '[object Arguments]',
  isBigIntObject,
  isBooleanObject,
  isNumberObject,
  isStringObject,
  isSymbolObject,
  isNativeError: (v) => isObjectLike(v) && (v instanceof Error || objectToString.call(v) === '[object Error]'),
  isRegExp: brandCheck(getter(RegExp.prototype, 'source')),
  isAsyncFunction: (v) => typeof v === 'function' &&
    (protoChainHas(v, AsyncFunctionProto) || protoChainHas(v, AsyncGeneratorFunctionProto)),
  isGeneratorFunction: (v) => typeof v === 'function' &&
    (protoChainHas(v, GeneratorFunctionProto) || protoChainHas(v, AsyncGeneratorFunctionProto)),
  isGeneratorObject: (v) => isObjectLike(v) && (protoChainHas(v, GeneratorProto) || protoChainHas(v, AsyncGeneratorProto)),
  isPromise: (v) => isObjectLike(v) && internal.promiseState(v) !== undefined,
  isMap: isMapBrand,
  isSet: isSetBrand,
  isMapIterator: (v) => isObjectLike(v) && Object.getPrototypeOf(v) === mapIteratorPrototype,
  isSetIterator: (v) => isObjectLike(v) && Object.getPrototypeOf(v) === setIteratorPrototype,
  isWeakMap: isWeakMapBrand,
  isWeakSet: isWeakSetBrand,
  isArrayBuffer: isArrayBufferBrand,
  isDataView: brandCheck(getter(DataView.prototype, 'byteLength')),
  isSharedArrayBuffer: isSharedArrayBufferBrand,
  isProxy: (v) => isObjectLike(v) && internal.proxyTarget(v) !== undefined,
  isModuleNamespaceObject: (v) => isObjectLike(v) && Object.getPrototypeOf(v) === null &&
    v[Symbol.toStringTag] === 'Module' && Object.isSealed(v),
  isAnyArrayBuffer: (v) => isArrayBufferBrand(v) || isSharedArrayBufferBrand(v),
  isBoxedPrimitive: (v) => isNumberObject(v) || isStringObject(v) || isBooleanObject(v) || isBigIntObject(v) ||
    isSymbolObject(v),
  isArrayBufferView: (v) => ArrayBuffer.isView(v),
  isTypedArray: (v) => typedArrayTag.call(v) !== undefined,
  isUint8Array: typedArrayOf('Uint8Array'),
  isUint8ClampedArray: typedArrayOf('Uint8ClampedArray'),
  isUint16Array: typedArrayOf('Uint16Array'),
  isUint32Array: typedArrayOf('Uint32Array'),
  isInt8Array: typedArrayOf('Int8Array'),
  isInt16Array: typedArrayOf('Int16Array'),
  isInt32Array: typedArrayOf('Int32Array'),
  isFloat32Array: typedArrayOf('Float32Array'),
  isFloat64Array: typedArrayOf('Float64Array'),
  isBigInt64Array: typedArrayOf('BigInt64Array'),
  isBigUint64Array: typedArrayOf('BigUint64Array'),
  isKeyObject: (v) => isObjectLike(v) && v[Symbol.toStringTag] === 'KeyObject',
  isCryptoKey: (v) => isObjectLike(v) && v[Symbol.toStringTag] === 'CryptoKey',
};
// Named like Node's predicates, so stack traces and inspect show them by name.
for (const name of Object.keys(types)) Object.defineProperty(types[name], 'name', { value: name });

// ---- debuglog ------------------------------------------------------------------------------------

// The sections named in NODE_DEBUG (comma-separated, "*" wildcards, case-insensitive), read on first use.
let debugPattern;

function debugEnabled(section) {
  if (debugPattern === undefined) {
    const list = String(process.env.NODE_DEBUG || '').trim();
    if (list === '') {
      debugPattern = null;
    } else {
      const source = list.replace(/[|\\{}()[\]^$+?.]/g, '\\$&').replace(/\*/g, '.*').replace(/,/g, '$|^');
      debugPattern = new RegExp(`^${source}$`, 'i');
    }
  }
  return debugPattern !== null && debugPattern.test(section);
}

function debuglog(section, callback) {
  section = String(section);
  let enabled;
  const isEnabled = () => {
    if (enabled === undefined) {
      enabled = debugEnabled(section);
      if (typeof callback === 'function') callback(enabled ? logger : noopLogger);
    }
    return enabled;
  };
  const prefix = section.toUpperCase();
  function noopLogger() {}
  function logger(...args) {
    if (!isEnabled()) return;
    process.stderr.write(`${prefix} ${process.pid}: ${format(...args)}\n`);
  }
  Object.defineProperty(logger, 'enabled', { get: isEnabled, enumerable: true, configurable: true });
  return logger;
}

// ---- styleText -----------------------------------------------------------------------------------

function isStreamLike(value) {
  return value !== null && typeof value === 'object' &&
    ['pipe', 'write', 'getReader', 'getWriter'].some((name) => typeof value[name] === 'function');
}

// Colours only for a terminal that shows them (or with FORCE_COLOR), as Node decides for its own output.
function shouldColorize(stream) {
  const force = process.env.FORCE_COLOR;
  if (force !== undefined) return force === '' || force === 'true' || Number(force) > 0;
  if (!stream || !stream.isTTY) return false;
  return typeof stream.getColorDepth === 'function' ? stream.getColorDepth() > 2 : true;
}

// util.styleText: opening codes in order, closing codes in reverse. By default the text is styled only when
// standard output is a terminal that shows colours (options.stream picks another stream;
// options.validateStream: false styles it always).
function styleText(format, text, { validateStream = true, stream = process.stdout } = {}) {
  internal.errors.validateString(text, 'text');
  if (typeof validateStream !== 'boolean') {
    throw internal.errors.invalidArgType('options.validateStream', 'of type boolean', validateStream);
  }
  let skip = false;
  if (validateStream) {
    if (!isStreamLike(stream)) {
      throw internal.errors.invalidArgType('stream', 'an instance of ReadableStream, WritableStream, or Stream', stream);
    }
    // Node 20 looks at the stream only for a single format: a list of formats is always styled.
    skip = !Array.isArray(format) && !shouldColorize(stream);
  }
  const colors = inspect.colors;
  const formats = Array.isArray(format) ? format : [format];
  let open = '';
  let close = '';
  for (let i = 0; i < formats.length; i++) {
    const key = formats[i];
    const codes = colors[key];
    if (codes == null) {
      const names = Object.keys(colors).map((name) => `'${name}'`).join(', ');
      throw internal.errors.invalidArgValue('format', key, `must be one of: ${names}`);
    }
    if (skip) continue;
    open += `\x1b[${codes[0]}m`;
    close = `\x1b[${codes[1]}m${close}`;
  }
  return skip ? text : open + text + close;
}

// ---- parseArgs -----------------------------------------------------------------------------------

function parseArgs(config) {
  if (config === undefined) config = {};
  internal.errors.validateObject(config, 'config');
  const args = config.args ?? process.argv.slice(2);
  const options = config.options ?? {};
  const strict = config.strict ?? true;
  const allowPositionals = config.allowPositionals ?? !strict;

  const values = { __proto__: null };
  const positionals = [];
  const shortNames = { __proto__: null };
  const occurred = new Set();

  const optionOf = (name) => (Object.hasOwn(options, name) ? options[name] : undefined);
  const takesValue = (name) => {
    const option = optionOf(name);
    return option !== undefined && option !== null && option.type === 'string';
  };

  for (const name of Object.keys(options)) {
    const option = options[name];
    if (option == null) continue;
    if (option.short !== undefined) shortNames[option.short] = name;
  }

  const store = (name, value) => {
    const option = optionOf(name);
    if (option === undefined) {
      if (strict) {
        throw internal.errors.codeError(TypeError, 'ERR_PARSE_ARGS_UNKNOWN_OPTION',
                                        `Unknown option '${name.length === 1 ? '-' : '--'}${name}'`);
      }
      values[name] = value === undefined ? true : value;
      return;
    }
    const type = option === null ? undefined : option.type;
    if (strict) {
      const short = option === null ? undefined : option.short;
      const shortAndLong = `${short ? `-${short}, ` : ''}--${name}`;
      if (type === 'string' && typeof value !== 'string') {
        throw internal.errors.codeError(TypeError, 'ERR_PARSE_ARGS_INVALID_OPTION_VALUE',
                                        `Option '${shortAndLong} <value>' argument missing`);
      }
      if (type === 'boolean' && value != null) {
        throw internal.errors.codeError(TypeError, 'ERR_PARSE_ARGS_INVALID_OPTION_VALUE',
                                        `Option '${shortAndLong}' does not take an argument`);
      }
    }
    const stored = value === undefined ? true : value;
    if (option !== null && option.multiple) {
      if (occurred.has(name)) {
        values[name].push(stored);
      } else {
        occurred.add(name);
        values[name] = [stored];
      }
    } else {
      values[name] = stored;
    }
  };

  const positional = (arg) => {
    if (!allowPositionals) {
      throw internal.errors.codeError(TypeError, 'ERR_PARSE_ARGS_UNEXPECTED_POSITIONAL',
                                      `Unexpected argument '${arg}'. This command does not take positional arguments`);
    }
    positionals.push(arg);
  };

  for (let i = 0; i < args.length; i++) {
    const arg = args[i];
    if (arg === '--') {
      for (i++; i < args.length; i++) positional(args[i]);
      break;
    }
    if (arg.startsWith('--')) {
      const eq = arg.indexOf('=');
      const name = eq === -1 ? arg.slice(2) : arg.slice(2, eq);
      let value = eq === -1 ? undefined : arg.slice(eq + 1);
      if (value === undefined && takesValue(name)) value = args[++i];
      store(name, value);
    } else if (arg.length > 1 && arg[0] === '-') {
      for (let j = 1; j < arg.length; j++) {
        const letter = arg[j];
        const name = shortNames[letter] ?? letter;
        if (takesValue(name)) {
          store(name, j + 1 < arg.length ? arg.slice(j + 1) : args[++i]);
          break;
        }
        store(name, undefined);
      }
    } else {
      positional(arg);
    }
  }
  // Defaults fill in what the command line left out, after the given values, as in Node.
  for (const name of Object.keys(options)) {
    const option = options[name];
    if (option != null && option.default !== undefined && values[name] === undefined) values[name] = option.default;
  }
  return { values, positionals };
}

function toUSVString(s) {
  return String(s).toWellFormed();
}
