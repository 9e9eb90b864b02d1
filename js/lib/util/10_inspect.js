// util: inspect, format, formatWithOptions, stripVTControlCharacters and getStringWidth.
// The parts of "util" are concatenated into one module source, so this file shares one function scope with
// the others ('use strict' comes from the prelude). Private helpers here avoid the `isX` names of
// util.types so that the parts cannot shadow each other; the public names are collected in
// `inspectExports` at the end.
//
// The engine has no V8-style internal-slot probes, so value kinds are told apart with brand checks: a
// prototype method of the built-in is called on the value, which throws unless the value really is one.
// Those calls sit behind cheap tests (Object.prototype.toString tags, instanceof) so that ordinary objects
// never pay for a thrown exception.
//
// A proxy is inspected through its traps, like any object: process.env is a proxy whose target is empty, and
// it must print the environment. Two optional native helpers are used when the engine offers them:
// `internal.proxyTarget(value)` (undefined for a non-proxy, null for a revoked one, otherwise the target),
// used only to print a revoked proxy instead of failing on it, and `internal.ownNonIndexKeys(value,
// showHidden)` (the own string keys that are not array indices, without materialising the index keys, which
// makes large arrays cheap).

const customInspect = Symbol.for('nodejs.util.inspect.custom');

const kObjectType = 0;
const kArrayType = 1;
const kArrayExtrasType = 2;
const kMinLineWidth = 16;

// The language's own classes: %s prints an object of one of these (or of a class derived from one without
// its own toString) through inspect. Classes the runtime adds as globals (Buffer, URL, URLSearchParams, ...)
// are not among them, so %s prints them with their own toString, as Node does.
const builtInObjects = new Set([
  'Object', 'Function', 'Array', 'Number', 'Boolean', 'String', 'Symbol', 'BigInt', 'Date', 'Promise',
  'RegExp', 'Error', 'AggregateError', 'EvalError', 'RangeError', 'ReferenceError', 'SyntaxError',
  'TypeError', 'URIError', 'JSON', 'Math', 'Intl', 'ArrayBuffer', 'SharedArrayBuffer', 'Atomics',
  'DataView', 'Map', 'Set', 'WeakMap', 'WeakSet', 'WeakRef', 'FinalizationRegistry', 'Proxy', 'Reflect',
  'Uint8Array', 'Int8Array', 'Uint16Array', 'Int16Array', 'Uint32Array', 'Int32Array', 'Float32Array',
  'Float64Array', 'Uint8ClampedArray', 'BigUint64Array', 'BigInt64Array', 'WebAssembly',
]);

const inspectDefaultOptions = {
  showHidden: false,
  depth: 2,
  colors: false,
  customInspect: true,
  showProxy: false,
  maxArrayLength: 100,
  maxStringLength: 10000,
  breakLength: 80,
  compact: 3,
  sorted: false,
  getters: false,
  numericSeparator: false,
};

// The colours that inspect itself uses. `inspect.colors` and `inspect.styles` are published for callers
// (styleText reads `inspect.colors`) but editing them does not change what inspect prints.
const kStyleCodes = {
  __proto__: null,
  special: [36, 39],
  number: [33, 39],
  bigint: [33, 39],
  boolean: [33, 39],
  undefined: [90, 39],
  null: [1, 22],
  string: [32, 39],
  symbol: [32, 39],
  date: [35, 39],
  regexp: [31, 39],
  module: [4, 24],
};

// Built-in methods used as brand checks and to read internal state. Captured because a user patch of, say,
// Map.prototype.entries must not change how a Map prints.
const kObjectPrototype = Object.prototype;
const kArrayPrototype = Array.prototype;
const kObjectToString = Object.prototype.toString;
const kHasOwn = Object.prototype.hasOwnProperty;
const kPropertyIsEnumerable = Object.prototype.propertyIsEnumerable;
const kFunctionToString = Function.prototype.toString;
const kMapSize = Object.getOwnPropertyDescriptor(Map.prototype, 'size').get;
const kMapEntries = Map.prototype.entries;
const kSetSize = Object.getOwnPropertyDescriptor(Set.prototype, 'size').get;
const kSetValues = Set.prototype.values;
const kWeakMapHas = WeakMap.prototype.has;
const kWeakSetHas = WeakSet.prototype.has;
const kTypedArrayPrototype = Object.getPrototypeOf(Uint8Array.prototype);
const kTypedArrayTag = Object.getOwnPropertyDescriptor(kTypedArrayPrototype, Symbol.toStringTag).get;
const kTypedArrayLength = Object.getOwnPropertyDescriptor(kTypedArrayPrototype, 'length').get;
const kArrayBufferByteLength = Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, 'byteLength').get;
const kSharedArrayBufferByteLength = typeof SharedArrayBuffer === 'function' ?
  Object.getOwnPropertyDescriptor(SharedArrayBuffer.prototype, 'byteLength').get :
  undefined;
const kRegExpToString = RegExp.prototype.toString;
const kRegExpSource = Object.getOwnPropertyDescriptor(RegExp.prototype, 'source').get;
const kDateGetTime = Date.prototype.getTime;
const kDateToISOString = Date.prototype.toISOString;
const kDateToString = Date.prototype.toString;
const kNumberValueOf = Number.prototype.valueOf;
const kStringValueOf = String.prototype.valueOf;
const kBooleanValueOf = Boolean.prototype.valueOf;
const kSymbolValueOf = Symbol.prototype.valueOf;
const kBigIntValueOf = BigInt.prototype.valueOf;
const kSymbolToString = Symbol.prototype.toString;
const kErrorIsError = typeof Error.isError === 'function' ? Error.isError : undefined;
const kMapIteratorPrototype = Object.getPrototypeOf(new Map().entries());
const kSetIteratorPrototype = Object.getPrototypeOf(new Set().values());

const kKeyStrRegExp = /^[a-zA-Z_][a-zA-Z_0-9]*$/;
const kIndexRegExp = /^(?:0|[1-9][0-9]*)$/;
const kStackOverflowRegExp = /call stack|stack overflow/i;
const kColorRegExp = /\u001b\[\d\d?m/g;
const kLineSplitRegExp = /(?<=\n)/;
const kAsciiPrintableRegExp = /^[\x20-\x7e]*$/;
// Characters that strEscape rewrites. The single quote is only escaped while it is the chosen quote. The
// first pattern is a quick filter: most strings contain none of these units at all.
const kEscapeCandidate = /[\x00-\x1f\x27\x5c\x7f-\x9f\ud800-\udfff]/;
const kEscapeTest = /[\x00-\x1f\x27\x5c\x7f-\x9f]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;
const kEscapeReplace = new RegExp(kEscapeTest.source, 'g');
const kEscapeTestNoQuote = /[\x00-\x1f\x5c\x7f-\x9f]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;
const kEscapeReplaceNoQuote = new RegExp(kEscapeTestNoQuote.source, 'g');
// Bracketed (non-enumerable) property names escape control characters, the quote and the backslash only.
const kKeyEscapeReplace = /[\x00-\x1f\x27\x5c\x7f-\x9f]/g;
const kAnsiRegExp = new RegExp(
  '[\\u001B\\u009B][[\\]()#;?]*' +
  '(?:(?:(?:(?:;[-a-zA-Z\\d\\/#&.:=?%@~_]+)*' +
  '|[a-zA-Z\\d]+(?:;[-a-zA-Z\\d\\/#&.:=?%@~_]*)*)?\\u0007)' +
  '|(?:(?:\\d{1,4}(?:;\\d{0,4})*)?[\\dA-PR-TZcf-ntqry=><~]))', 'g');

// Escape texts by UTF-16 unit; '' means the unit stays as it is.
const kMeta = [];
for (let i = 0; i < 160; i++) {
  if (i < 32 || i >= 127) kMeta.push(`\\x${i.toString(16).toUpperCase().padStart(2, '0')}`);
  else kMeta.push('');
}
kMeta[8] = '\\b';
kMeta[9] = '\\t';
kMeta[10] = '\\n';
kMeta[12] = '\\f';
kMeta[13] = '\\r';
kMeta[39] = "\\'";
kMeta[92] = '\\\\';

const kHexBytes = [];
for (let i = 0; i < 256; i++) kHexBytes.push(i.toString(16).padStart(2, '0'));

// ---------------------------------------------------------------------------------------------------------
// Value kinds

function hasOwn(obj, key) {
  return kHasOwn.call(obj, key);
}

// The tag Object.prototype.toString reports, or '' when computing it throws (a throwing toStringTag getter).
function builtinTag(value) {
  try {
    const text = kObjectToString.call(value);
    return text.slice(8, -1);
  } catch (err) {
    rethrowStackOverflow(err);
    return '';
  }
}

function passesBrand(fn, value, arg) {
  try {
    fn.call(value, arg);
    return true;
  } catch (err) {
    rethrowStackOverflow(err);
    return false;
  }
}

function instanceOf(value, ctor) {
  try {
    return value instanceof ctor;
  } catch (err) {
    rethrowStackOverflow(err);
    return false;
  }
}

// Each check first asks a cheap question that is true for every real instance with its usual prototype, and
// confirms with the brand check; a null prototype skips straight to the brand check.
function brandIsMap(value, tag, constructor) {
  return (tag === 'Map' || constructor === null || instanceOf(value, Map)) && passesBrand(kMapSize, value);
}

function brandIsSet(value, tag, constructor) {
  return (tag === 'Set' || constructor === null || instanceOf(value, Set)) && passesBrand(kSetSize, value);
}

function brandIsWeakMap(value, tag, constructor) {
  return (tag === 'WeakMap' || constructor === null || instanceOf(value, WeakMap)) &&
    passesBrand(kWeakMapHas, value, {});
}

function brandIsWeakSet(value, tag, constructor) {
  return (tag === 'WeakSet' || constructor === null || instanceOf(value, WeakSet)) &&
    passesBrand(kWeakSetHas, value, {});
}

function typedArrayName(value) {
  return kTypedArrayTag.call(value);
}

function brandIsArrayBuffer(value, tag, constructor) {
  return (tag === 'ArrayBuffer' || constructor === null || instanceOf(value, ArrayBuffer)) &&
    passesBrand(kArrayBufferByteLength, value);
}

function brandIsSharedArrayBuffer(value, tag, constructor) {
  return kSharedArrayBufferByteLength !== undefined &&
    (tag === 'SharedArrayBuffer' || constructor === null || instanceOf(value, SharedArrayBuffer)) &&
    passesBrand(kSharedArrayBufferByteLength, value);
}

function brandIsDataView(value) {
  return ArrayBuffer.isView(value) && typedArrayName(value) === undefined;
}

function brandIsPromise(value) {
  return internal.promiseState(value) !== undefined;
}

function brandIsError(value, tag) {
  if (tag === 'Error' || instanceOf(value, Error)) return true;
  return kErrorIsError !== undefined && kErrorIsError(value);
}

function brandIsRegExp(value, tag, constructor) {
  if (tag !== 'RegExp' && constructor !== null && !instanceOf(value, RegExp)) return false;
  return passesBrand(kRegExpSource, value) && value !== RegExp.prototype;
}

function brandIsDate(value, tag, constructor) {
  return (tag === 'Date' || constructor === null || instanceOf(value, Date)) && passesBrand(kDateGetTime, value);
}

// The boxed primitive's type name and unboxing function, or undefined.
function boxedKind(value, tag, constructor) {
  const probe = constructor === null;
  if ((tag === 'Number' || probe || instanceOf(value, Number)) && passesBrand(kNumberValueOf, value)) {
    return ['Number', kNumberValueOf];
  }
  if ((tag === 'String' || probe || instanceOf(value, String)) && passesBrand(kStringValueOf, value)) {
    return ['String', kStringValueOf];
  }
  if ((tag === 'Boolean' || probe || instanceOf(value, Boolean)) && passesBrand(kBooleanValueOf, value)) {
    return ['Boolean', kBooleanValueOf];
  }
  if ((tag === 'BigInt' || probe || instanceOf(value, BigInt)) && passesBrand(kBigIntValueOf, value)) {
    return ['BigInt', kBigIntValueOf];
  }
  if ((tag === 'Symbol' || probe || instanceOf(value, Symbol)) && passesBrand(kSymbolValueOf, value)) {
    return ['Symbol', kSymbolValueOf];
  }
  return undefined;
}

function isArgumentsValue(value) {
  return builtinTag(value) === 'Arguments';
}

// True for a revoked proxy, on which every operation throws; false when the engine cannot tell.
function isRevokedProxy(value) {
  const proxyTarget = internal.proxyTarget;
  return typeof proxyTarget === 'function' && proxyTarget(value) === null;
}

function isStackOverflowError(err) {
  return err instanceof RangeError && typeof err.message === 'string' && kStackOverflowRegExp.test(err.message);
}

// The probes here treat a failure as "no" or "absent", except running out of stack: that must reach
// formatRaw, which turns it into the "Inspection interrupted" marker instead of printing a wrong form.
function rethrowStackOverflow(err) {
  if (isStackOverflowError(err)) throw err;
}

// ---------------------------------------------------------------------------------------------------------
// Styling and text helpers

function stylizeWithColor(str, styleType) {
  const codes = kStyleCodes[styleType];
  if (codes === undefined) return str;
  return `\u001b[${codes[0]}m${str}\u001b[${codes[1]}m`;
}

function stylizeNoColor(str) {
  return str;
}

function escapeFn(ch) {
  const code = ch.charCodeAt(0);
  return code < kMeta.length ? kMeta[code] : `\\u${code.toString(16)}`;
}

function strEscape(str) {
  if (!kEscapeCandidate.test(str)) return `'${str}'`;
  let quote = "'";
  let test = kEscapeTest;
  let replace = kEscapeReplace;
  if (str.includes("'")) {
    if (!str.includes('"')) {
      quote = '"';
    } else if (!str.includes('`') && !str.includes('${')) {
      quote = '`';
    }
    if (quote !== "'") {
      test = kEscapeTestNoQuote;
      replace = kEscapeReplaceNoQuote;
    }
  }
  if (!test.test(str)) return `${quote}${str}${quote}`;
  return `${quote}${str.replace(replace, escapeFn)}${quote}`;
}

function addNumericSeparator(integerString) {
  let result = '';
  let i = integerString.length;
  const start = integerString.charCodeAt(0) === 45 ? 1 : 0;
  for (; i >= start + 4; i -= 3) {
    result = `_${integerString.slice(i - 3, i)}${result}`;
  }
  return i === integerString.length ? integerString : `${integerString.slice(0, i)}${result}`;
}

function addNumericSeparatorEnd(fraction) {
  let result = '';
  let i = 0;
  for (; i < fraction.length - 3; i += 3) {
    result += `${fraction.slice(i, i + 3)}_`;
  }
  return i === 0 ? fraction : `${result}${fraction.slice(i)}`;
}

function formatNumber(stylize, number, numericSeparator) {
  if (!numericSeparator) {
    if (number === 0 && 1 / number < 0) return stylize('-0', 'number');
    return stylize(`${number}`, 'number');
  }
  const text = String(number);
  if (Math.trunc(number) === number) {
    if (!Number.isFinite(number) || text.includes('e')) return stylize(text, 'number');
    return stylize(addNumericSeparator(text), 'number');
  }
  if (Number.isNaN(number) || text.includes('e')) return stylize(text, 'number');
  const dot = text.indexOf('.');
  return stylize(`${addNumericSeparator(text.slice(0, dot))}.${addNumericSeparatorEnd(text.slice(dot + 1))}`,
                 'number');
}

function formatBigInt(stylize, bigint, numericSeparator) {
  const text = String(bigint);
  return stylize(`${numericSeparator ? addNumericSeparator(text) : text}n`, 'bigint');
}

function formatPrimitive(stylize, value, ctx) {
  switch (typeof value) {
    case 'string': {
      let trailer = '';
      if (value.length > ctx.maxStringLength) {
        const remaining = value.length - ctx.maxStringLength;
        value = value.slice(0, ctx.maxStringLength);
        trailer = `... ${remaining} more character${remaining > 1 ? 's' : ''}`;
      }
      if (ctx.compact !== true && value.length > kMinLineWidth &&
          value.length > ctx.breakLength - ctx.indentationLvl - 4) {
        const pieces = value.split(kLineSplitRegExp);
        let out = stylize(strEscape(pieces[0]), 'string');
        if (pieces.length > 1) {
          const joiner = ` +\n${' '.repeat(ctx.indentationLvl + 2)}`;
          for (let i = 1; i < pieces.length; i++) out += joiner + stylize(strEscape(pieces[i]), 'string');
        }
        return out + trailer;
      }
      return stylize(strEscape(value), 'string') + trailer;
    }
    case 'number':
      return formatNumber(stylize, value, ctx.numericSeparator);
    case 'bigint':
      return formatBigInt(stylize, value, ctx.numericSeparator);
    case 'boolean':
      return stylize(`${value}`, 'boolean');
    case 'undefined':
      return stylize('undefined', 'undefined');
    default:
      return stylize(kSymbolToString.call(value), 'symbol');
  }
}

function isZeroWidthCodePoint(code) {
  return code <= 0x1f ||
    (code >= 0x7f && code <= 0x9f) ||
    (code >= 0x300 && code <= 0x36f) ||
    (code >= 0x200b && code <= 0x200f) ||
    (code >= 0x20d0 && code <= 0x20ff) ||
    (code >= 0xfe00 && code <= 0xfe0f) ||
    (code >= 0xfe20 && code <= 0xfe2f) ||
    (code >= 0xe0100 && code <= 0xe01ef);
}

function isFullWidthCodePoint(code) {
  return code >= 0x1100 && (
    code <= 0x115f ||
    code === 0x2329 ||
    code === 0x232a ||
    (code >= 0x2e80 && code <= 0x3247 && code !== 0x303f) ||
    (code >= 0x3250 && code <= 0x4dbf) ||
    (code >= 0x4e00 && code <= 0xa4c6) ||
    (code >= 0xa960 && code <= 0xa97c) ||
    (code >= 0xac00 && code <= 0xd7a3) ||
    (code >= 0xf900 && code <= 0xfaff) ||
    (code >= 0xfe10 && code <= 0xfe19) ||
    (code >= 0xfe30 && code <= 0xfe6b) ||
    (code >= 0xff01 && code <= 0xff60) ||
    (code >= 0xffe0 && code <= 0xffe6) ||
    (code >= 0x1b000 && code <= 0x1b001) ||
    (code >= 0x1f200 && code <= 0x1f251) ||
    (code >= 0x1f300 && code <= 0x1f64f) ||
    (code >= 0x20000 && code <= 0x3fffd));
}

function getStringWidth(str, removeControlChars = true) {
  str = String(str);
  if (removeControlChars) str = str.replace(kAnsiRegExp, '');
  // Printable ASCII is one column per character; this is nearly every entry inspect measures.
  if (kAsciiPrintableRegExp.test(str)) return str.length;
  str = str.normalize('NFC');
  let width = 0;
  for (const ch of str) {
    const code = ch.codePointAt(0);
    if (isFullWidthCodePoint(code)) width += 2;
    else if (!isZeroWidthCodePoint(code)) width++;
  }
  return width;
}

function stripVTControlCharacters(str) {
  internal.errors.validateString(str, 'str');
  return str.replace(kAnsiRegExp, '');
}

function removeColors(str) {
  return str.replace(kColorRegExp, '');
}

// ---------------------------------------------------------------------------------------------------------
// inspect

function inspect(value, opts) {
  const ctx = {
    budget: {},
    indentationLvl: 0,
    seen: [],
    currentDepth: 0,
    stylize: stylizeNoColor,
    showHidden: inspectDefaultOptions.showHidden,
    depth: inspectDefaultOptions.depth,
    colors: inspectDefaultOptions.colors,
    customInspect: inspectDefaultOptions.customInspect,
    showProxy: inspectDefaultOptions.showProxy,
    maxArrayLength: inspectDefaultOptions.maxArrayLength,
    maxStringLength: inspectDefaultOptions.maxStringLength,
    breakLength: inspectDefaultOptions.breakLength,
    compact: inspectDefaultOptions.compact,
    sorted: inspectDefaultOptions.sorted,
    getters: inspectDefaultOptions.getters,
    numericSeparator: inspectDefaultOptions.numericSeparator,
  };
  if (arguments.length > 1) {
    // The old positional form: inspect(value, showHidden, depth, colors).
    if (arguments.length > 2) {
      if (arguments[2] !== undefined) ctx.depth = arguments[2];
      if (arguments.length > 3 && arguments[3] !== undefined) ctx.colors = arguments[3];
    }
    if (typeof opts === 'boolean') {
      ctx.showHidden = opts;
    } else if (opts) {
      const keys = Object.keys(opts);
      for (let i = 0; i < keys.length; i++) {
        const key = keys[i];
        if (hasOwn(inspectDefaultOptions, key) || key === 'stylize') {
          ctx[key] = opts[key];
        } else if (ctx.userOptions === undefined) {
          ctx.userOptions = opts;
        }
      }
    }
  }
  if (ctx.colors) ctx.stylize = stylizeWithColor;
  if (ctx.maxArrayLength === null) ctx.maxArrayLength = Infinity;
  if (ctx.maxStringLength === null) ctx.maxStringLength = Infinity;
  if (ctx.depth === null) ctx.depth = Infinity;
  return formatValue(ctx, value, 0);
}

inspect.custom = customInspect;

Object.defineProperty(inspect, 'defaultOptions', {
  get() {
    return inspectDefaultOptions;
  },
  set(options) {
    Object.assign(inspectDefaultOptions, options);
  },
});

inspect.colors = {
  __proto__: null,
  reset: [0, 0], bold: [1, 22], dim: [2, 22], italic: [3, 23], underline: [4, 24], blink: [5, 25],
  inverse: [7, 27], hidden: [8, 28], strikethrough: [9, 29], doubleunderline: [21, 24], black: [30, 39],
  red: [31, 39], green: [32, 39], yellow: [33, 39], blue: [34, 39], magenta: [35, 39], cyan: [36, 39],
  white: [37, 39], bgBlack: [40, 49], bgRed: [41, 49], bgGreen: [42, 49], bgYellow: [43, 49],
  bgBlue: [44, 49], bgMagenta: [45, 49], bgCyan: [46, 49], bgWhite: [47, 49], framed: [51, 54],
  overlined: [53, 55], gray: [90, 39], redBright: [91, 39], greenBright: [92, 39], yellowBright: [93, 39],
  blueBright: [94, 39], magentaBright: [95, 39], cyanBright: [96, 39], whiteBright: [97, 39],
  bgGray: [100, 49], bgRedBright: [101, 49], bgGreenBright: [102, 49], bgYellowBright: [103, 49],
  bgBlueBright: [104, 49], bgMagentaBright: [105, 49], bgCyanBright: [106, 49], bgWhiteBright: [107, 49],
};

// Other names for some of the colours: accessors, left out of Object.keys, as in Node.
for (const [alias, target] of [['grey', 'gray'], ['blackBright', 'gray'], ['bgGrey', 'bgGray'],
  ['bgBlackBright', 'bgGray'], ['faint', 'dim'], ['crossedout', 'strikethrough'],
  ['strikeThrough', 'strikethrough'], ['crossedOut', 'strikethrough'], ['conceal', 'hidden'],
  ['swapColors', 'inverse'], ['swapcolors', 'inverse'], ['doubleUnderline', 'doubleunderline']]) {
  Object.defineProperty(inspect.colors, alias, {
    get() {
      return this[target];
    },
    set(value) {
      this[target] = value;
    },
    configurable: true,
    enumerable: false,
  });
}

inspect.styles = {
  __proto__: null,
  special: 'cyan',
  number: 'yellow',
  bigint: 'yellow',
  boolean: 'yellow',
  undefined: 'grey',
  null: 'bold',
  string: 'green',
  symbol: 'green',
  date: 'magenta',
  regexp: 'red',
  module: 'underline',
};

// The options object handed to a value's own inspection method: the context with the shared defaults laid
// over it, then the parts of the context that describe where the value is being printed.
// The options a custom inspection method receives: the current settings, with the caller's own extra
// options carried through as given.
function customInspectOptions(ctx) {
  return {
    stylize: ctx.stylize,
    showHidden: ctx.showHidden,
    depth: ctx.depth === Infinity ? null : ctx.depth,
    colors: ctx.colors,
    customInspect: ctx.customInspect,
    showProxy: ctx.showProxy,
    maxArrayLength: ctx.maxArrayLength,
    maxStringLength: ctx.maxStringLength,
    breakLength: ctx.breakLength,
    compact: ctx.compact,
    sorted: ctx.sorted,
    getters: ctx.getters,
    numericSeparator: ctx.numericSeparator,
    ...ctx.userOptions,
  };
}

// The value's own inspection method when it should be called, else undefined. A lookup that throws reaches
// the caller, as in Node.
function getCustomInspect(value) {
  const fn = value[customInspect];
  if (typeof fn !== 'function' || fn === inspect) return undefined;
  const ctor = value.constructor;
  if (ctor && ctor.prototype === value) return undefined;
  return fn;
}

function formatValue(ctx, value, recurseTimes, typedArray) {
  if (typeof value !== 'object' && typeof value !== 'function') {
    return formatPrimitive(ctx.stylize, value, ctx);
  }
  if (value === null) return ctx.stylize('null', 'null');

  if (isRevokedProxy(value)) return ctx.stylize('<Revoked Proxy>', 'special');

  if (ctx.customInspect) {
    const fn = getCustomInspect(value);
    if (fn !== undefined) {
      const depth = ctx.depth === Infinity ? null : ctx.depth - recurseTimes;
      const ret = fn.call(value, depth, customInspectOptions(ctx), inspect);
      if (ret !== value) {
        if (typeof ret !== 'string') return formatValue(ctx, ret, recurseTimes);
        return ctx.indentationLvl === 0 ? ret : ret.replaceAll('\n', `\n${' '.repeat(ctx.indentationLvl)}`);
      }
    }
  }

  if (ctx.seen.includes(value)) {
    let index = 1;
    if (ctx.circular === undefined) {
      ctx.circular = new Map();
      ctx.circular.set(value, index);
    } else {
      index = ctx.circular.get(value);
      if (index === undefined) {
        index = ctx.circular.size + 1;
        ctx.circular.set(value, index);
      }
    }
    return ctx.stylize(`[Circular *${index}]`, 'special');
  }

  return formatRaw(ctx, value, recurseTimes, typedArray);
}

function getConstructorName(value) {
  let obj = value;
  try {
    // Plain objects and arrays are by far the most common values; their answer needs no walk unless the
    // value carries its own "constructor".
    const proto = Object.getPrototypeOf(value);
    if (proto === kObjectPrototype && Object.prototype.constructor === Object && !hasOwn(value, 'constructor')) {
      return 'Object';
    }
    if (proto === kArrayPrototype && Array.prototype.constructor === Array && !hasOwn(value, 'constructor')) {
      return 'Array';
    }
    while (obj !== null && (typeof obj === 'object' || typeof obj === 'function')) {
      const desc = Object.getOwnPropertyDescriptor(obj, 'constructor');
      if (desc !== undefined && typeof desc.value === 'function' && desc.value.name !== '' &&
          instanceOf(value, desc.value)) {
        return String(desc.value.name);
      }
      obj = Object.getPrototypeOf(obj);
    }
    return Object.getPrototypeOf(value) === null ? null : 'Object';
  } catch (err) {
    rethrowStackOverflow(err);
    return 'Object';
  }
}

function getPrefix(constructor, tag, fallback, size = '') {
  if (constructor === null) {
    if (tag !== '' && fallback !== tag) return `[${fallback}${size}: null prototype] [${tag}] `;
    return `[${fallback}${size}: null prototype] `;
  }
  if (tag !== '' && constructor !== tag) return `${constructor}${size} [${tag}] `;
  return `${constructor}${size} `;
}

function getCtxName(constructor, tag, fallback) {
  if (constructor === null) return `[${fallback}: null prototype]`;
  if (tag !== '' && constructor !== tag) return `${constructor} [${tag}]`;
  return constructor;
}

function getKeys(value, showHidden) {
  if (showHidden) {
    const keys = Object.getOwnPropertyNames(value);
    const symbols = Object.getOwnPropertySymbols(value);
    for (let i = 0; i < symbols.length; i++) keys.push(symbols[i]);
    return keys;
  }
  // Listing can only fail on a proxy whose traps throw; such a value shows no keys.
  try {
    const keys = Object.keys(value);
    const symbols = Object.getOwnPropertySymbols(value);
    for (let i = 0; i < symbols.length; i++) {
      if (kPropertyIsEnumerable.call(value, symbols[i])) keys.push(symbols[i]);
    }
    return keys;
  } catch (err) {
    rethrowStackOverflow(err);
    return [];
  }
}

// Own keys of an array-like value without its index keys.
function getNonIndexKeys(value, showHidden) {
  // The native helper skips index keys without creating them (a large array has millions); what it
  // returns still goes through the same filter, which then has nothing to drop.
  const nativeKeys = internal.ownNonIndexKeys;
  let all;
  if (typeof nativeKeys === 'function') all = nativeKeys(value, !!showHidden);
  else all = showHidden ? Object.getOwnPropertyNames(value) : Object.keys(value);
  // Index keys come first in own-key order: binary search for the first key that is not one.
  let lo = 0;
  let hi = all.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (isIndexKey(all[mid])) lo = mid + 1;
    else hi = mid;
  }
  const keys = lo === 0 ? all : all.slice(lo);
  let symbols = Object.getOwnPropertySymbols(value);
  if (!showHidden && symbols.length !== 0) {
    symbols = symbols.filter((key) => kPropertyIsEnumerable.call(value, key));
  }
  for (let i = 0; i < symbols.length; i++) keys.push(symbols[i]);
  return keys;
}

function isIndexKey(key) {
  return kIndexRegExp.test(key) && +key < 4294967295;
}

function removeKey(keys, key) {
  const index = keys.indexOf(key);
  if (index !== -1) keys.splice(index, 1);
}

function formatRaw(ctx, value, recurseTimes, typedArray) {
  const constructor = getConstructorName(value);
  let tag;
  try {
    tag = value[Symbol.toStringTag];
  } catch (err) {
    rethrowStackOverflow(err);
    tag = '';
  }
  if (typeof tag !== 'string' || tag === '' ||
      (ctx.showHidden ? hasOwn(value, Symbol.toStringTag) : kPropertyIsEnumerable.call(value, Symbol.toStringTag))) {
    tag = '';
  }

  let keys;
  let base = '';
  let formatter = formatNothing;
  let braces;
  let extrasType = kObjectType;
  let noIterator = true;
  // The tag Object.prototype.toString reports; for the built-ins it comes from their prototypes or internal
  // slots. Plain objects and arrays never need it.
  let slotTag = '';
  const hasIterator = Symbol.iterator in value;

  if (hasIterator || constructor === null) {
    noIterator = false;
    let taName;
    if (Array.isArray(value)) {
      const prefix = (constructor !== 'Array' || tag !== '') ?
        getPrefix(constructor, tag, 'Array', `(${value.length})`) : '';
      keys = getNonIndexKeys(value, ctx.showHidden);
      braces = [`${prefix}[`, ']'];
      if (value.length === 0 && keys.length === 0) return `${braces[0]}]`;
      extrasType = kArrayExtrasType;
      formatter = formatArray;
    } else if (brandIsSet(value, slotTag = builtinTag(value), constructor)) {
      const size = kSetSize.call(value);
      const prefix = getPrefix(constructor, tag, 'Set', `(${size})`);
      keys = getKeys(value, ctx.showHidden);
      if (size === 0 && keys.length === 0) return `${prefix}{}`;
      braces = [`${prefix}{`, '}'];
      formatter = formatSet;
    } else if (brandIsMap(value, slotTag, constructor)) {
      const size = kMapSize.call(value);
      const prefix = getPrefix(constructor, tag, 'Map', `(${size})`);
      keys = getKeys(value, ctx.showHidden);
      if (size === 0 && keys.length === 0) return `${prefix}{}`;
      braces = [`${prefix}{`, '}'];
      formatter = formatMap;
    } else if ((taName = typedArrayName(value)) !== undefined) {
      keys = getNonIndexKeys(value, ctx.showHidden);
      const size = kTypedArrayLength.call(value);
      const prefix = getPrefix(constructor, tag, taName, `(${size})`);
      braces = [`${prefix}[`, ']'];
      if (size === 0 && keys.length === 0 && !ctx.showHidden) return `${braces[0]}]`;
      if (constructor === null) {
        // Without a prototype the array has no accessors to read; print a copy with one.
        const copy = new globalThis[taName](value);
        formatter = (c, v, r) => formatTypedArray(c, copy, r);
      } else {
        formatter = formatTypedArray;
      }
      extrasType = kArrayExtrasType;
    } else if (Object.getPrototypeOf(value) === kMapIteratorPrototype) {
      keys = getKeys(value, ctx.showHidden);
      braces = [`[${tag || 'Map Iterator'}] {`, '}'];
      formatter = formatUnknownItems;
    } else if (Object.getPrototypeOf(value) === kSetIteratorPrototype) {
      keys = getKeys(value, ctx.showHidden);
      braces = [`[${tag || 'Set Iterator'}] {`, '}'];
      formatter = formatUnknownItems;
    } else {
      noIterator = true;
    }
  }

  if (noIterator) {
    keys = getKeys(value, ctx.showHidden);
    braces = ['{', '}'];
    let boxed;
    if (typeof value === 'function') {
      base = getFunctionBase(value, constructor, tag);
      if (keys.length === 0) return ctx.stylize(base, 'special');
    } else if (constructor === 'Object') {
      // Arguments objects carry their own Symbol.iterator.
      if (hasIterator && isArgumentsValue(value)) {
        if (keys.length === 0) return '[Arguments] []';
        braces = ['[Arguments] [', ']'];
        keys = getNonIndexKeys(value, ctx.showHidden);
        extrasType = kArrayExtrasType;
        formatter = formatArray;
      } else if (tag !== '') {
        braces[0] = `${getPrefix(constructor, tag, 'Object')}{`;
        if (keys.length === 0) return `${braces[0]}}`;
      } else if (keys.length === 0) {
        return '{}';
      }
    } else if (brandIsRegExp(value, slotTag = slotTag || builtinTag(value), constructor)) {
      base = kRegExpToString.call(constructor !== null ? value : new RegExp(value));
      const prefix = getPrefix(constructor, tag, 'RegExp');
      if (prefix !== 'RegExp ') base = `${prefix}${base}`;
      removeKey(keys, 'lastIndex');
      if (keys.length === 0 || recurseTimes > ctx.depth) return ctx.stylize(base, 'regexp');
    } else if (brandIsDate(value, slotTag, constructor)) {
      base = Number.isNaN(kDateGetTime.call(value)) ? kDateToString.call(value) : kDateToISOString.call(value);
      const prefix = getPrefix(constructor, tag, 'Date');
      if (prefix !== 'Date ') base = `${prefix}${base}`;
      if (keys.length === 0) return ctx.stylize(base, 'date');
    } else if (brandIsError(value, slotTag)) {
      base = formatError(value, constructor, tag, ctx, keys);
      if (keys.length === 0) return base;
    } else if (brandIsArrayBuffer(value, slotTag, constructor) ||
               brandIsSharedArrayBuffer(value, slotTag, constructor)) {
      const shared = !passesBrand(kArrayBufferByteLength, value);
      const prefix = getPrefix(constructor, tag, shared ? 'SharedArrayBuffer' : 'ArrayBuffer');
      if (typedArray === undefined) {
        formatter = formatArrayBuffer;
      } else if (keys.length === 0) {
        const length = (shared ? kSharedArrayBufferByteLength : kArrayBufferByteLength).call(value);
        return `${prefix}{ byteLength: ${formatNumber(ctx.stylize, length, false)} }`;
      }
      braces[0] = `${prefix}{`;
      keys.unshift('byteLength');
    } else if (brandIsDataView(value)) {
      braces[0] = `${getPrefix(constructor, tag, 'DataView')}{`;
      keys.unshift('byteLength', 'byteOffset', 'buffer');
    } else if (brandIsPromise(value)) {
      braces[0] = `${getPrefix(constructor, tag, 'Promise')}{`;
      formatter = formatPromise;
    } else if (brandIsWeakSet(value, slotTag, constructor)) {
      braces[0] = `${getPrefix(constructor, tag, 'WeakSet')}{`;
      formatter = formatUnknownItems;
    } else if (brandIsWeakMap(value, slotTag, constructor)) {
      braces[0] = `${getPrefix(constructor, tag, 'WeakMap')}{`;
      formatter = formatUnknownItems;
    } else if (constructor === null && tag === 'Module' && !Object.isExtensible(value)) {
      // A module namespace object. Listing its keys throws while a binding is uninitialised, and all of
      // its keys are enumerable, so the names are taken without the enumerability test.
      if (keys.length === 0) keys = Object.getOwnPropertyNames(value);
      if (keys.length === 0) return '[Module: null prototype] {}';
      braces[0] = '[Module: null prototype] {';
      formatter = formatNamespace;
    } else if ((boxed = boxedKind(value, slotTag, constructor)) !== undefined) {
      base = getBoxedBase(value, ctx, keys, constructor, tag, boxed);
      if (keys.length === 0) return base;
    } else {
      if (keys.length === 0) return `${getCtxName(constructor, tag, 'Object')} {}`;
      braces[0] = `${getPrefix(constructor, tag, 'Object')}{`;
    }
  }

  if (recurseTimes > ctx.depth) {
    // The elided value does not count as a level of its own when its parents decide whether they fit on
    // one line: { a: { b: { c: [Object] } } } stays on one line.
    const name = getCtxName(constructor, tag, 'Object');
    return ctx.stylize(constructor === null ? name : `[${name}]`, 'special');
  }
  recurseTimes += 1;
  ctx.seen.push(value);
  ctx.currentDepth = recurseTimes;
  let output;
  const indentationLvl = ctx.indentationLvl;
  try {
    output = formatter(ctx, value, recurseTimes, keys);
    for (let i = 0; i < keys.length; i++) {
      output.push(formatProperty(ctx, value, recurseTimes, keys[i], extrasType));
    }
  } catch (err) {
    if (!isStackOverflowError(err)) throw err;
    ctx.seen.pop();
    ctx.indentationLvl = indentationLvl;
    return ctx.stylize(
      `[${getCtxName(constructor, tag, 'Object')}: Inspection interrupted prematurely. ` +
      'Maximum call stack size exceeded.]', 'special');
  }
  if (ctx.circular !== undefined) {
    const index = ctx.circular.get(value);
    if (index !== undefined) {
      const reference = ctx.stylize(`<ref *${index}>`, 'special');
      if (ctx.compact !== true) {
        base = base === '' ? reference : `${reference} ${base}`;
      } else {
        braces[0] = `${reference} ${braces[0]}`;
      }
    }
  }
  ctx.seen.pop();

  if (ctx.sorted) {
    const comparator = ctx.sorted === true ? undefined : ctx.sorted;
    if (extrasType === kObjectType) {
      output.sort(comparator);
    } else if (keys.length > 1) {
      const tail = output.slice(output.length - keys.length).sort(comparator);
      output.splice(output.length - keys.length, keys.length, ...tail);
    }
  }

  return reduceToSingleString(ctx, output, base, braces, extrasType, recurseTimes, value);
}

function getFunctionBase(value, constructor, tag) {
  let source;
  try {
    source = kFunctionToString.call(value);
  } catch (err) {
    rethrowStackOverflow(err);
    source = '';
  }
  if (source.startsWith('class') && source.endsWith('}')) {
    const middle = source.slice(5, -1);
    const brace = middle.indexOf('{');
    if (brace !== -1 &&
        (!middle.slice(0, brace).includes('(') || /^\s*(?:extends\s+\w+\s*)?\{/.test(middle))) {
      return getClassBase(value, constructor, tag);
    }
  }
  let type = 'Function';
  try {
    const name = value.constructor.name;
    if (name === 'GeneratorFunction' || name === 'AsyncFunction' || name === 'AsyncGeneratorFunction') {
      type = name;
    }
  } catch (err) {
    rethrowStackOverflow(err);
    // A function whose constructor cannot be read is shown as a plain function.
  }
  let base = `[${type}`;
  if (constructor === null) base += ' (null prototype)';
  if (value.name === '') base += ' (anonymous)';
  else base += `: ${value.name}`;
  base += ']';
  if (constructor !== type && constructor !== null) base += ` ${constructor}`;
  if (tag !== '' && constructor !== tag) base += ` [${tag}]`;
  return base;
}

function getClassBase(value, constructor, tag) {
  const name = (hasOwn(value, 'name') && value.name) || '(anonymous)';
  let base = `class ${name}`;
  if (constructor !== 'Function' && constructor !== null) base += ` [${constructor}]`;
  if (tag !== '' && constructor !== tag) base += ` [${tag}]`;
  if (constructor !== null) {
    const superName = Object.getPrototypeOf(value).name;
    if (superName) base += ` extends ${superName}`;
  } else {
    base += ' extends [null prototype]';
  }
  return `[${base}]`;
}

function getBoxedBase(value, ctx, keys, constructor, tag, boxed) {
  const type = boxed[0];
  const primitive = boxed[1].call(value);
  if (type === 'String') keys.splice(0, primitive.length);
  let base = `[${type}`;
  if (type !== constructor) {
    base += constructor === null ? ' (null prototype)' : ` (${constructor})`;
  }
  base += `: ${formatPrimitive(stylizeNoColor, primitive, ctx)}]`;
  if (tag !== '' && tag !== constructor) base += ` [${tag}]`;
  if (keys.length !== 0 || ctx.stylize === stylizeNoColor) return base;
  return ctx.stylize(base, type.toLowerCase());
}

// A stack that starts with a plain error name gains the class the error really is: a MyError whose name
// is "Error" prints "MyError: ...", one named "Other" (not part of the class name) "MyError [Other]: ...".
function improveStack(stack, constructor, name, tag) {
  let len = name.length;
  if (constructor === null ||
      (name.endsWith('Error') && stack.startsWith(name) &&
       (stack.length === len || stack[len] === ':' || stack[len] === '\n'))) {
    let fallback = 'Error';
    if (constructor === null) {
      const start = /^([A-Z][a-z_ A-Z0-9[\]()-]+)(?::|\n\s+at)/.exec(stack) || /^([a-z_A-Z0-9-]*Error)$/.exec(stack);
      fallback = (start && start[1]) || '';
      len = fallback.length;
      fallback = fallback || 'Error';
    }
    const prefix = getPrefix(constructor, tag, fallback).slice(0, -1);
    if (name !== prefix) {
      if (prefix.includes(name)) {
        stack = len === 0 ? `${prefix}: ${stack}` : `${prefix}${stack.slice(len)}`;
      } else {
        stack = `${prefix} [${name}]${stack.slice(len)}`;
      }
    }
  }
  return stack;
}

function formatError(err, constructor, tag, ctx, keys) {
  const name = err.name != null ? String(err.name) : 'Error';
  const message = err.message != null ? String(err.message) : '';
  let stack = err.stack;
  if (typeof stack !== 'string' || stack === '') {
    stack = message !== '' ? `${name}: ${message}` : name;
  }

  if (keys.length !== 0) {
    for (const key of ['name', 'message', 'stack']) {
      const index = keys.indexOf(key);
      if (index !== -1 && stack.includes(String(err[key]))) keys.splice(index, 1);
    }
  }
  if ('cause' in err && !keys.includes('cause')) keys.push('cause');
  if (Array.isArray(err.errors) && !keys.includes('errors')) keys.push('errors');
  stack = improveStack(stack, constructor, name, tag);

  let pos = (message !== '' && stack.indexOf(message)) || -1;
  if (pos !== -1) pos += message.length;
  if (stack.indexOf('\n    at', pos) === -1) stack = `[${stack}]`;

  if (ctx.indentationLvl !== 0) {
    stack = stack.replaceAll('\n', `\n${' '.repeat(ctx.indentationLvl)}`);
  }
  return stack;
}

// ---------------------------------------------------------------------------------------------------------
// Entry formatters: each returns the list of output entries for the value's contents.

function formatNothing() {
  return [];
}

function formatUnknownItems(ctx) {
  return [ctx.stylize('<items unknown>', 'special')];
}

function remainingText(remaining) {
  return `... ${remaining} more item${remaining > 1 ? 's' : ''}`;
}

function formatArray(ctx, value, recurseTimes) {
  const valueLength = value.length;
  const len = Math.min(Math.max(0, ctx.maxArrayLength), valueLength);
  const output = [];
  for (let i = 0; i < len; i++) {
    const desc = Object.getOwnPropertyDescriptor(value, i);
    if (desc === undefined) return formatSpecialArray(ctx, value, recurseTimes, len, output, i);
    output.push(formatProperty(ctx, value, recurseTimes, i, kArrayType, desc));
  }
  const remaining = valueLength - len;
  if (remaining > 0) output.push(remainingText(remaining));
  return output;
}

// Arrays with holes: runs of missing indices print as "<n empty items>".
function formatSpecialArray(ctx, value, recurseTimes, maxLength, output, i) {
  const keys = Object.keys(value);
  let index = i;
  for (; i < keys.length && output.length < maxLength; i++) {
    const key = keys[i];
    const tmp = +key;
    if (tmp > 2 ** 32 - 2) break;
    if (`${index}` !== key) {
      if (!kIndexRegExp.test(key)) break;
      const emptyItems = tmp - index;
      output.push(ctx.stylize(`<${emptyItems} empty item${emptyItems > 1 ? 's' : ''}>`, 'undefined'));
      index = tmp;
      if (output.length === maxLength) break;
    }
    output.push(formatProperty(ctx, value, recurseTimes, key, kArrayType));
    index++;
  }
  const remaining = value.length - index;
  if (output.length !== maxLength) {
    if (remaining > 0) {
      output.push(ctx.stylize(`<${remaining} empty item${remaining > 1 ? 's' : ''}>`, 'undefined'));
    }
  } else if (remaining > 0) {
    output.push(remainingText(remaining));
  }
  return output;
}

function formatTypedArray(ctx, value, recurseTimes) {
  const length = value.length;
  const maxLength = Math.min(Math.max(0, ctx.maxArrayLength), length);
  const remaining = length - maxLength;
  const output = new Array(maxLength);
  const elementFormatter = length > 0 && typeof value[0] !== 'number' ? formatBigInt : formatNumber;
  for (let i = 0; i < maxLength; ++i) {
    output[i] = elementFormatter(ctx.stylize, value[i], ctx.numericSeparator);
  }
  if (remaining > 0) output.push(remainingText(remaining));
  if (ctx.showHidden) {
    ctx.indentationLvl += 2;
    for (const key of ['BYTES_PER_ELEMENT', 'length', 'byteLength', 'byteOffset', 'buffer']) {
      output.push(`[${key}]: ${formatValue(ctx, value[key], recurseTimes, true)}`);
    }
    ctx.indentationLvl -= 2;
  }
  return output;
}

function formatArrayBuffer(ctx, value) {
  let bytes;
  try {
    bytes = new Uint8Array(value);
  } catch (err) {
    rethrowStackOverflow(err);
    return [ctx.stylize('(detached)', 'special')];
  }
  const shown = Math.min(ctx.maxArrayLength, bytes.length);
  const hex = new Array(shown);
  for (let i = 0; i < shown; i++) hex[i] = kHexBytes[bytes[i]];
  let str = hex.join(' ');
  const remaining = bytes.length - shown;
  if (remaining > 0) str += ` ... ${remaining} more byte${remaining > 1 ? 's' : ''}`;
  return [`${ctx.stylize('[Uint8Contents]', 'special')}: <${str}>`];
}

function formatSet(ctx, value, recurseTimes) {
  const length = kSetSize.call(value);
  const maxLength = Math.min(Math.max(0, ctx.maxArrayLength), length);
  const output = [];
  ctx.indentationLvl += 2;
  let i = 0;
  for (const entry of kSetValues.call(value)) {
    if (i >= maxLength) break;
    output.push(formatValue(ctx, entry, recurseTimes));
    i++;
  }
  if (length - maxLength > 0) output.push(remainingText(length - maxLength));
  ctx.indentationLvl -= 2;
  return output;
}

function formatMap(ctx, value, recurseTimes) {
  const length = kMapSize.call(value);
  const maxLength = Math.min(Math.max(0, ctx.maxArrayLength), length);
  const output = [];
  ctx.indentationLvl += 2;
  let i = 0;
  for (const entry of kMapEntries.call(value)) {
    if (i >= maxLength) break;
    output.push(formatValue(ctx, entry[0], recurseTimes) + ' => ' + formatValue(ctx, entry[1], recurseTimes));
    i++;
  }
  if (length - maxLength > 0) output.push(remainingText(length - maxLength));
  ctx.indentationLvl -= 2;
  return output;
}

function formatPromise(ctx, value, recurseTimes) {
  const details = internal.promiseState(value);
  if (details === undefined || details[0] === 0) return [ctx.stylize('<pending>', 'special')];
  ctx.indentationLvl += 2;
  const str = formatValue(ctx, details[1], recurseTimes);
  ctx.indentationLvl -= 2;
  return [details[0] === 2 ? ctx.stylize('<rejected>', 'special') + ' ' + str : str];
}

// Module namespace entries; a binding read before its module ran shows as <uninitialized>.
function formatNamespace(ctx, value, recurseTimes, keys) {
  const output = [];
  for (let i = 0; i < keys.length; i++) {
    try {
      output.push(formatProperty(ctx, value, recurseTimes, keys[i], kObjectType));
    } catch (err) {
      if (!(err instanceof ReferenceError)) throw err;
      const entry = formatProperty(ctx, { [keys[i]]: '' }, recurseTimes, keys[i], kObjectType);
      output.push(`${entry.slice(0, entry.lastIndexOf(' ') + 1)}${ctx.stylize('<uninitialized>', 'special')}`);
    }
  }
  keys.length = 0;
  return output;
}

function formatProperty(ctx, value, recurseTimes, key, type, desc) {
  let str;
  let extra = ' ';
  desc = desc || Object.getOwnPropertyDescriptor(value, key) || { value: value[key], enumerable: true };
  if (desc.value !== undefined) {
    const diff = (ctx.compact !== true || type !== kObjectType) ? 2 : 3;
    ctx.indentationLvl += diff;
    str = formatValue(ctx, desc.value, recurseTimes);
    if (diff === 3 && ctx.breakLength < getStringWidth(str, ctx.colors)) {
      extra = `\n${' '.repeat(ctx.indentationLvl)}`;
    }
    ctx.indentationLvl -= diff;
  } else if (desc.get !== undefined) {
    const label = desc.set !== undefined ? 'Getter/Setter' : 'Getter';
    const s = ctx.stylize;
    const getters = ctx.getters;
    if (getters && (getters === true ||
        (getters === 'get' && desc.set === undefined) ||
        (getters === 'set' && desc.set !== undefined))) {
      const indentationLvl = ctx.indentationLvl;
      try {
        const result = desc.get.call(value);
        ctx.indentationLvl += 2;
        if (result === null) {
          str = `${s(`[${label}:`, 'special')} ${s('null', 'null')}${s(']', 'special')}`;
        } else if (typeof result === 'object' || typeof result === 'function') {
          str = `${s(`[${label}]`, 'special')} ${formatValue(ctx, result, recurseTimes)}`;
        } else {
          str = `${s(`[${label}:`, 'special')} ${formatPrimitive(s, result, ctx)}${s(']', 'special')}`;
        }
      } catch (err) {
        let message;
        try {
          message = err !== null && err !== undefined ? err.message : undefined;
        } catch {
          message = undefined;
        }
        str = `${s(`[${label}:`, 'special')} <Inspection threw (${message})>${s(']', 'special')}`;
      }
      ctx.indentationLvl = indentationLvl;
    } else {
      str = s(`[${label}]`, 'special');
    }
  } else if (desc.set !== undefined) {
    str = ctx.stylize('[Setter]', 'special');
  } else {
    str = ctx.stylize('undefined', 'undefined');
  }
  if (type === kArrayType) return str;

  let name;
  if (typeof key === 'symbol') {
    name = `[${ctx.stylize(kSymbolToString.call(key).replace(kKeyEscapeReplace, escapeFn), 'symbol')}]`;
  } else if (key === '__proto__') {
    name = "['__proto__']";
  } else if (desc.enumerable === false) {
    name = `[${String(key).replace(kKeyEscapeReplace, escapeFn)}]`;
  } else if (kKeyStrRegExp.test(key)) {
    name = ctx.stylize(key, 'name');
  } else {
    name = ctx.stylize(strEscape(String(key)), 'string');
  }
  // Built with + rather than a template: the engine links long operands instead of copying them, which
  // keeps the output of deeply nested values linear in its size.
  return name + ':' + extra + str;
}

// ---------------------------------------------------------------------------------------------------------
// Layout

function isBelowBreakLength(ctx, output, start, base) {
  let totalLength = output.length + start;
  if (totalLength + output.length > ctx.breakLength) return false;
  for (let i = 0; i < output.length; i++) {
    totalLength += ctx.colors ? removeColors(output[i]).length : output[i].length;
    if (totalLength > ctx.breakLength) return false;
  }
  return base === '' || !base.includes('\n');
}

function groupArrayElements(ctx, output, value) {
  let totalLength = 0;
  let maxLength = 0;
  let outputLength = output.length;
  if (ctx.maxArrayLength < output.length) {
    // The "... more items" entry is not part of the grid.
    outputLength--;
  }
  const separatorSpace = 2;
  const dataLen = new Array(outputLength);
  for (let i = 0; i < outputLength; i++) {
    const len = getStringWidth(output[i], ctx.colors);
    dataLen[i] = len;
    totalLength += len + separatorSpace;
    if (maxLength < len) maxLength = len;
  }
  const actualMax = maxLength + separatorSpace;
  if (actualMax * 3 + ctx.indentationLvl < ctx.breakLength &&
      (totalLength / actualMax > 5 || maxLength <= 6)) {
    const approxCharHeights = 2.5;
    const averageBias = Math.sqrt(actualMax - totalLength / output.length);
    const biasedMax = Math.max(actualMax - 3 - averageBias, 1);
    const columns = Math.min(
      Math.round(Math.sqrt(approxCharHeights * biasedMax * outputLength) / biasedMax),
      Math.floor((ctx.breakLength - ctx.indentationLvl) / actualMax),
      ctx.compact * 4,
      15,
    );
    if (columns <= 1) return output;
    const tmp = [];
    const maxLineLength = [];
    for (let i = 0; i < columns; i++) {
      let lineMaxLength = 0;
      for (let j = i; j < outputLength; j += columns) {
        if (dataLen[j] > lineMaxLength) lineMaxLength = dataLen[j];
      }
      maxLineLength.push(lineMaxLength + separatorSpace);
    }
    let padStart = true;
    if (value !== undefined) {
      for (let i = 0; i < output.length; i++) {
        const item = value[i];
        if (typeof item !== 'number' && typeof item !== 'bigint') {
          padStart = false;
          break;
        }
      }
    }
    for (let i = 0; i < outputLength; i += columns) {
      const max = Math.min(i + columns, outputLength);
      let str = '';
      let j = i;
      for (; j < max - 1; j++) {
        const padding = maxLineLength[j - i] + output[j].length - dataLen[j];
        str += padStart ? `${output[j]}, `.padStart(padding, ' ') : `${output[j]}, `.padEnd(padding, ' ');
      }
      if (padStart) {
        const padding = maxLineLength[j - i] + output[j].length - dataLen[j] - separatorSpace;
        str += output[j].padStart(padding, ' ');
      } else {
        str += output[j];
      }
      tmp.push(str);
    }
    if (ctx.maxArrayLength < output.length) tmp.push(output[outputLength]);
    output = tmp;
  }
  return output;
}

// Array.prototype.join copies every entry into a new string; concatenation with + lets the engine link long
// entries instead, so a value nested a thousand levels deep is not copied a thousand times.
function joinEntries(output, separator) {
  if (output.length === 1) return output[0];
  let long = false;
  for (let i = 0; i < output.length; i++) {
    if (output[i].length > 1024) {
      long = true;
      break;
    }
  }
  if (!long) return output.join(separator);
  let result = output[0];
  for (let i = 1; i < output.length; i++) result = result + separator + output[i];
  return result;
}

function reduceToSingleString(ctx, output, base, braces, extrasType, recurseTimes, value) {
  if (ctx.compact !== true) {
    if (typeof ctx.compact === 'number' && ctx.compact >= 1) {
      const entries = output.length;
      if (extrasType === kArrayExtrasType && entries > 6) {
        output = groupArrayElements(ctx, output, value);
      }
      if (ctx.currentDepth - recurseTimes < ctx.compact && entries === output.length) {
        const start = output.length + ctx.indentationLvl + braces[0].length + base.length + 10;
        if (isBelowBreakLength(ctx, output, start, base)) {
          const joined = output.join(', ');
          if (!joined.includes('\n')) {
            return `${base ? `${base} ` : ''}${braces[0]} ${joined} ${braces[1]}`;
          }
        }
      }
    }
    const indentation = `\n${' '.repeat(ctx.indentationLvl)}`;
    return (base ? base + ' ' : '') + braces[0] + indentation + '  ' + joinEntries(output, `,${indentation}  `) +
      indentation + braces[1];
  }
  if (isBelowBreakLength(ctx, output, 0, base)) {
    return `${braces[0]}${base ? ` ${base}` : ''} ${output.join(', ')} ${braces[1]}`;
  }
  const indentation = ' '.repeat(ctx.indentationLvl);
  const ln = base === '' && braces[0].length === 1 ? ' ' : `${base ? ` ${base}` : ''}\n${indentation}  `;
  return braces[0] + ln + joinEntries(output, `,\n${indentation}  `) + ' ' + braces[1];
}

// ---------------------------------------------------------------------------------------------------------
// format

// True when the object's toString is the one of a built-in class, so %s prints it through inspect.
function hasBuiltInToString(value) {
  if (isRevokedProxy(value)) return true;
  if (hasOwn(value, 'toString')) return false;
  let pointer = value;
  do {
    pointer = Object.getPrototypeOf(pointer);
  } while (pointer !== null && !hasOwn(pointer, 'toString'));
  if (pointer === null) return true;
  const desc = Object.getOwnPropertyDescriptor(pointer, 'constructor');
  return desc !== undefined && typeof desc.value === 'function' && builtInObjects.has(desc.value.name);
}

function tryStringify(arg) {
  try {
    return JSON.stringify(arg);
  } catch (err) {
    if (err instanceof TypeError && /circular/i.test(String(err.message))) return '[Circular]';
    throw err;
  }
}

function formatNumberNoColor(number, options) {
  const separator = options !== undefined && options.numericSeparator !== undefined ?
    options.numericSeparator : inspectDefaultOptions.numericSeparator;
  return formatNumber(stylizeNoColor, number, separator);
}

function formatBigIntNoColor(bigint, options) {
  const separator = options !== undefined && options.numericSeparator !== undefined ?
    options.numericSeparator : inspectDefaultOptions.numericSeparator;
  return formatBigInt(stylizeNoColor, bigint, separator);
}

function formatWithOptionsInternal(inspectOptions, args) {
  const first = args[0];
  let a = 0;
  let str = '';
  let join = '';

  if (typeof first === 'string') {
    if (args.length === 1) return first;
    let tempStr;
    let lastPos = 0;
    for (let i = 0; i < first.length - 1; i++) {
      if (first.charCodeAt(i) !== 37) continue; // '%'
      const nextChar = first.charCodeAt(++i);
      if (a + 1 !== args.length) {
        switch (nextChar) {
          case 115: { // 's'
            const arg = args[++a];
            if (typeof arg === 'number') {
              tempStr = formatNumberNoColor(arg, inspectOptions);
            } else if (typeof arg === 'bigint') {
              tempStr = formatBigIntNoColor(arg, inspectOptions);
            } else if (typeof arg !== 'object' || arg === null || !hasBuiltInToString(arg)) {
              tempStr = String(arg);
            } else {
              tempStr = inspect(arg, { ...inspectOptions, depth: 0, colors: false, compact: 3 });
            }
            break;
          }
          case 106: // 'j'
            tempStr = `${tryStringify(args[++a])}`;
            break;
          case 100: { // 'd'
            const arg = args[++a];
            if (typeof arg === 'bigint') tempStr = formatBigIntNoColor(arg, inspectOptions);
            else if (typeof arg === 'symbol') tempStr = 'NaN';
            else tempStr = formatNumberNoColor(Number(arg), inspectOptions);
            break;
          }
          case 79: // 'O'
            tempStr = inspect(args[++a], inspectOptions);
            break;
          case 111: // 'o'
            tempStr = inspect(args[++a], { ...inspectOptions, showHidden: true, showProxy: true, depth: 4 });
            break;
          case 105: { // 'i'
            const arg = args[++a];
            if (typeof arg === 'bigint') tempStr = formatBigIntNoColor(arg, inspectOptions);
            else if (typeof arg === 'symbol') tempStr = 'NaN';
            else tempStr = formatNumberNoColor(Number.parseInt(arg), inspectOptions);
            break;
          }
          case 102: { // 'f'
            const arg = args[++a];
            if (typeof arg === 'symbol') tempStr = 'NaN';
            else tempStr = formatNumberNoColor(Number.parseFloat(arg), inspectOptions);
            break;
          }
          case 99: // 'c'
            a += 1;
            tempStr = '';
            break;
          case 37: // '%'
            str += first.slice(lastPos, i);
            lastPos = i + 1;
            continue;
          default:
            continue;
        }
        if (lastPos !== i - 1) str += first.slice(lastPos, i - 1);
        str += tempStr;
        lastPos = i + 1;
      } else if (nextChar === 37) {
        str += first.slice(lastPos, i);
        lastPos = i + 1;
      }
    }
    if (lastPos !== 0) {
      a++;
      join = ' ';
      if (lastPos < first.length) str += first.slice(lastPos);
    }
  }

  while (a < args.length) {
    const value = args[a];
    str += join;
    str += typeof value !== 'string' ? inspect(value, inspectOptions) : value;
    join = ' ';
    a++;
  }
  return str;
}

function format(...args) {
  return formatWithOptionsInternal(undefined, args);
}

function formatWithOptions(inspectOptions, ...args) {
  // Arrays are accepted as options objects, as in Node.
  if (!Array.isArray(inspectOptions)) internal.errors.validateObject(inspectOptions, 'inspectOptions');
  return formatWithOptionsInternal(inspectOptions, args);
}

internal.strEscape = strEscape;

const inspectExports = { inspect, format, formatWithOptions, stripVTControlCharacters, getStringWidth };
