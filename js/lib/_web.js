'use strict';
// The web-platform classes and functions that Node also offers as globals: text encoding, DOMException,
// events and event targets, abort signals and structuredClone. The bootstrap installs most of the exports
// as lazy globals, so this module is evaluated only when a script first touches one of them.
//
// State lives in own properties whose names begin with "_" (inspection shows them, other modules read some
// of them). The fetch classes (Blob, Headers, Request, Response, fetch) sit at the end; fetch sends HTTP and
// HTTPS requests through op_fetch and answers data: URLs itself.

const { op_utf8_encode, op_utf8_decode, op_fetch, op_fetch_read, op_fetch_write, op_fetch_cancel } = internal.ops;
const { atob, btoa } = require('buffer');

// The event stop flag's key, and the token without which AbortSignal's constructor refuses to run.
const kStop = Symbol('stop');
// The key of an event target's listener table.
const kListeners = Symbol('listeners');

const kEncodings = new Map([
  ['utf-8', 'utf-8'],
  ['utf8', 'utf-8'],
  ['unicode-1-1-utf-8', 'utf-8'],
  ['utf-16le', 'utf-16le'],
  ['utf-16', 'utf-16le'],
  ['utf-16be', 'utf-16be'],
  ['unicodefffe', 'utf-16be'],
  ['latin1', 'windows-1252'],
  ['iso-8859-1', 'windows-1252'],
  ['ascii', 'windows-1252'],
  ['windows-1252', 'windows-1252'],
]);

// The legacy codes that Node gives (names without one have code 0).
const kDomExceptionCodes = new Map([
  ['IndexSizeError', 1], ['HierarchyRequestError', 3], ['WrongDocumentError', 4], ['InvalidCharacterError', 5],
  ['NoModificationAllowedError', 7], ['NotFoundError', 8], ['NotSupportedError', 9], ['InUseAttributeError', 10],
  ['InvalidStateError', 11], ['SyntaxError', 12], ['InvalidModificationError', 13], ['NamespaceError', 14],
  ['InvalidAccessError', 15], ['TypeMismatchError', 17], ['SecurityError', 18], ['NetworkError', 19],
  ['AbortError', 20], ['URLMismatchError', 21], ['QuotaExceededError', 22], ['TimeoutError', 23],
  ['InvalidNodeTypeError', 24], ['DataCloneError', 25],
]);

// Captured so that a typed array (a Buffer included) is copied into its intrinsic class even when a script
// replaces the globals.
const kTypedArrays = new Map(
  [Int8Array, Uint8Array, Uint8ClampedArray, Int16Array, Uint16Array, Int32Array, Uint32Array, Float32Array,
    Float64Array, BigInt64Array, BigUint64Array].map((C) => [C.name, C]),
);
if (typeof Float16Array === 'function') kTypedArrays.set('Float16Array', Float16Array);
const typedArrayTag = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Uint8Array.prototype),
  Symbol.toStringTag).get;

const kErrorClasses = new Map(
  [EvalError, RangeError, ReferenceError, SyntaxError, TypeError, URIError].map((C) => [C.name, C]),
);

// The engine's clock, captured by the bootstrap before perf_hooks took over the global, so that event time
// stamps keep working when a script replaces the global and loading this module never loads perf_hooks.
const perf = internal.engineClock;

let processModule;

function nextTick(fn) {
  processModule ??= require('process');
  processModule.nextTick(fn);
}

function isContinuation(byte) {
  return (byte & 0xc0) === 0x80;
}

// The UTF-8 length of each code point of `text`, walked until `budget` bytes are used up; returns the
// number of UTF-16 code units covered. A lone surrogate counts as U+FFFD (three bytes).
function codeUnitsWithin(text, budget) {
  let read = 0;
  for (let i = 0; i < text.length;) {
    const unit = text.charCodeAt(i);
    let units = 1;
    let size;
    if (unit < 0x80) {
      size = 1;
    } else if (unit < 0x800) {
      size = 2;
    } else if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < text.length &&
               (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
      size = 4;
      units = 2;
    } else {
      size = 3;
    }
    if (size > budget) break;
    budget -= size;
    read += units;
    i += units;
  }
  return read;
}

class TextEncoder {
  get encoding() {
    return 'utf-8';
  }

  encode(input = '') {
    return op_utf8_encode(String(input).toWellFormed());
  }

  encodeInto(src, dest) {
    if (!(dest instanceof Uint8Array)) throw internal.errors.invalidArgType('dest', 'an instance of Uint8Array', dest);
    const text = String(src);
    const bytes = op_utf8_encode(text.toWellFormed());
    let n = Math.min(bytes.length, dest.length);
    while (n > 0 && n < bytes.length && isContinuation(bytes[n])) n--;
    dest.set(n === bytes.length ? bytes : bytes.subarray(0, n), 0);
    return { read: codeUnitsWithin(text, n), written: n };
  }
}

// A buffer source: a view or an (optionally shared) ArrayBuffer; anything else is a type error, as in Node.
function toBytes(input) {
  if (input === undefined) return new Uint8Array(0);
  if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
  if (input instanceof ArrayBuffer || (typeof SharedArrayBuffer === 'function' && input instanceof SharedArrayBuffer)) {
    return new Uint8Array(input);
  }
  throw internal.errors.invalidArgType('input', 'an instance of ArrayBuffer or ArrayBufferView', input);
}

// The start of an incomplete UTF-8 sequence at the end of `bytes`, or -1 when the bytes end on a whole
// character (or on more continuation bytes than any sequence has, which the decoder reports as it is).
function incompleteTail(bytes) {
  const end = bytes.length;
  for (let i = end - 1; i >= 0 && i >= end - 4; i--) {
    const byte = bytes[i];
    if (isContinuation(byte)) continue;
    const size = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
    return end - i < size ? i : -1;
  }
  return -1;
}

class TextDecoder {
  constructor(label = 'utf-8', options = {}) {
    const text = String(label);
    const enc = kEncodings.get(text.trim().toLowerCase());
    if (enc === undefined) {
      throw internal.errors.codeError(RangeError, 'ERR_ENCODING_NOT_SUPPORTED',
                                      `The "${text}" encoding is not supported`);
    }
    // Node accepts null for the options too.
    options ??= {};
    this._enc = enc;
    this._fatal = Boolean(options.fatal);
    this._ignoreBOM = Boolean(options.ignoreBOM);
    this._pending = null;
  }

  get encoding() {
    return this._enc;
  }

  get fatal() {
    return this._fatal;
  }

  get ignoreBOM() {
    return this._ignoreBOM;
  }

  decode(input, options = {}) {
    options ??= {};
    let bytes = toBytes(input);
    if (this._pending !== null) {
      const joined = new Uint8Array(this._pending.length + bytes.length);
      joined.set(this._pending, 0);
      joined.set(bytes, this._pending.length);
      bytes = joined;
      this._pending = null;
    }
    const stream = Boolean(options.stream);
    let result;
    if (this._enc === 'utf-16le' || this._enc === 'utf-16be') {
      let tail = '';
      if (bytes.length % 2 === 1) {
        // Half a code unit waits for the next chunk, or is an error at the end of the input.
        if (stream) {
          this._pending = bytes.slice(bytes.length - 1);
        } else if (this._fatal) {
          throw internal.errors.codeError(TypeError, 'ERR_ENCODING_INVALID_ENCODED_DATA',
                                          `The encoded data was not valid for encoding ${this._enc}`);
        } else {
          tail = '\ufffd';
        }
        bytes = bytes.subarray(0, bytes.length - 1);
      }
      if (this._enc === 'utf-16be') {
        const swapped = new Uint8Array(bytes.length);
        for (let i = 0; i < bytes.length; i += 2) {
          swapped[i] = bytes[i + 1];
          swapped[i + 1] = bytes[i];
        }
        bytes = swapped;
      }
      result = (bytes.length === 0 ? '' : internal.decodeBytes(bytes, 'utf16le')) + tail;
    } else if (this._enc === 'windows-1252') {
      return internal.decodeBytes(bytes, 'latin1');
    } else {
      if (stream) {
        const cut = incompleteTail(bytes);
        if (cut >= 0) {
          // A copy: the caller may reuse its buffer before the next call.
          this._pending = bytes.slice(cut);
          bytes = bytes.subarray(0, cut);
        }
      }
      result = bytes.length === 0 ? '' : op_utf8_decode(bytes, this._fatal);
    }
    // The byte-order mark is taken off only at the very start of a stream.
    if (!this._ignoreBOM && !this._started && result.charCodeAt(0) === 0xfeff) result = result.slice(1);
    this._started = stream && (this._started || result.length > 0);
    return result;
  }

}

class DOMException extends Error {
  constructor(message = '', options = 'Error') {
    let name;
    let hasCause = false;
    let cause;
    if (options !== null && typeof options === 'object') {
      name = options.name ? String(options.name) : 'Error';
      if ('cause' in options) {
        hasCause = true;
        cause = options.cause;
      }
    } else {
      name = String(options);
    }
    // The cause is given to Error so that it is the same kind of property as on other errors.
    super(message, hasCause ? { cause } : undefined);
    // name and code are read through the prototype's getters, as the web standard and Node have them.
    this.#name = name;
    // Captured again now that the name is known, so the stack starts with "AbortError: ...".
    if (Error.captureStackTrace) Error.captureStackTrace(this, DOMException);
  }

  #name;

  get name() {
    return this.#name;
  }

  get code() {
    return kDomExceptionCodes.get(this.#name) ?? 0;
  }
}
for (const key of ['name', 'code']) {
  Object.defineProperty(DOMException.prototype, key, { enumerable: true });
}
Object.defineProperty(DOMException.prototype, Symbol.toStringTag, { value: 'DOMException', configurable: true });

class Event {
  constructor(type, init = {}) {
    if (arguments.length === 0) {
      throw internal.errors.codeError(TypeError, 'ERR_MISSING_ARGS', 'The "type" argument must be specified');
    }
    init ??= {};
    this._type = String(type);
    this._bubbles = Boolean(init.bubbles);
    this._cancelable = Boolean(init.cancelable);
    this._composed = Boolean(init.composed);
    this._defaultPrevented = false;
    this._timeStamp = perf.now();
    this._target = null;
    this[kStop] = false;
  }

  get type() {
    return this._type;
  }

  get bubbles() {
    return this._bubbles;
  }

  get cancelable() {
    return this._cancelable;
  }

  get composed() {
    return this._composed;
  }

  get defaultPrevented() {
    return this._cancelable && this._defaultPrevented;
  }

  get timeStamp() {
    return this._timeStamp;
  }

  // Shown as Node shows events: the class name and the main fields.
  [Symbol.for('nodejs.util.inspect.custom')](depth, options, inspect) {
    const name = this.constructor.name;
    if (depth < 0) return name;
    const opts = { ...options, depth: Number.isInteger(options.depth) ? options.depth - 1 : options.depth };
    return `${name} ${inspect({
      type: this._type,
      defaultPrevented: this._defaultPrevented,
      cancelable: this._cancelable,
      timeStamp: this._timeStamp,
    }, opts)}`;
  }

  get target() {
    return this._target;
  }

  get currentTarget() {
    return this._current ?? null;
  }

  get srcElement() {
    return this._target;
  }

  get isTrusted() {
    return false;
  }

  get eventPhase() {
    return this._current ? 2 : 0;
  }

  get returnValue() {
    return !this.defaultPrevented;
  }

  composedPath() {
    return this._current ? [this._current] : [];
  }

  preventDefault() {
    this._defaultPrevented = true;
  }

  stopPropagation() {}

  stopImmediatePropagation() {
    this[kStop] = true;
  }
}

Event.NONE = 0;
Event.CAPTURING_PHASE = 1;
Event.AT_TARGET = 2;
Event.BUBBLING_PHASE = 3;

class CustomEvent extends Event {
  constructor(type, init = {}) {
    if (arguments.length === 0) super();
    else super(type, init);
    this._detail = init?.detail ?? null;
  }

  get detail() {
    return this._detail;
  }
}

function isThenable(value) {
  return value !== null && (typeof value === 'object' || typeof value === 'function') &&
    typeof value.then === 'function';
}

class EventTarget {
  constructor() {
    Object.defineProperty(this, kListeners, {
      value: new Map(),
      writable: false,
      enumerable: false,
      configurable: true,
    });
  }

  addEventListener(type, listener, options) {
    if (listener === null || listener === undefined) return;
    // Types are strings: 1 and "1" name the same event.
    type = String(type);
    let once = false;
    let signal;
    if (options !== null && typeof options === 'object') {
      once = Boolean(options.once);
      signal = options.signal;
      if (signal !== undefined && !(signal instanceof AbortSignal)) {
        throw internal.errors.invalidArgType('options.signal', 'an instance of AbortSignal', signal);
      }
    }
    if (signal !== undefined && signal._aborted) return;
    const table = this[kListeners];
    let entries = table.get(type);
    if (entries === undefined) {
      entries = [];
      table.set(type, entries);
    } else {
      for (let i = 0; i < entries.length; i++) if (entries[i].listener === listener) return;
    }
    entries.push({ listener, once });
    if (signal !== undefined) {
      signal.addEventListener('abort', () => this.removeEventListener(type, listener), { once: true });
    }
  }

  removeEventListener(type, listener) {
    const table = this[kListeners];
    const entries = table.get(String(type));
    if (entries === undefined) return;
    for (let i = 0; i < entries.length; i++) {
      if (entries[i].listener === listener) {
        // A dispatch under way skips it too.
        entries[i].removed = true;
        entries.splice(i, 1);
        if (entries.length === 0) table.delete(type);
        return;
      }
    }
  }

  dispatchEvent(event) {
    if (!(event instanceof Event)) throw internal.errors.invalidArgType('event', 'an instance of Event', event);
    event._target = this;
    event._current = this;
    try {
      return this.#dispatch(event);
    } finally {
      // Once dispatched, the event keeps its target but is no longer at one.
      event._current = null;
    }
  }

  #dispatch(event) {
    const type = event.type;
    const table = this[kListeners];
    const live = table.get(type);
    if (live !== undefined) {
      // A copy: listeners added during this dispatch wait for the next one; removed ones do not run.
      const entries = live.slice();
      for (let i = 0; i < entries.length; i++) {
        const entry = entries[i];
        if (entry.removed) continue;
        if (entry.once) {
          entry.removed = true;
          const at = live.indexOf(entry);
          if (at >= 0) {
            live.splice(at, 1);
            if (live.length === 0 && table.get(type) === live) table.delete(type);
          }
        }
        try {
          const listener = entry.listener;
          const result = typeof listener === 'function' ? listener.call(this, event) : listener.handleEvent(event);
          if (isThenable(result)) {
            // A listener's rejected promise is an uncaught exception, as in Node.
            result.then(undefined, (err) => nextTick(() => internal.uncaught(err, false)));
          }
        } catch (err) {
          nextTick(() => internal.uncaught(err, false));
        }
        if (event[kStop]) break;
      }
    }
    const handler = this[`on${type}`];
    if (typeof handler === 'function') handler.call(this, event);
    return !event.defaultPrevented;
  }
}

function abortReason() {
  return new DOMException('This operation was aborted', 'AbortError');
}

// The abort steps: a signal is aborted once, and its "abort" event is dispatched once.
function abortSignal(signal, reason) {
  if (signal._aborted) return;
  signal._aborted = true;
  signal._reason = reason === undefined ? abortReason() : reason;
  signal.dispatchEvent(new Event('abort'));
}

class AbortSignal extends EventTarget {
  constructor(token) {
    if (token !== kStop) throw new TypeError('Illegal constructor');
    super();
    this._aborted = false;
    this._reason = undefined;
    this.onabort = null;
  }

  get aborted() {
    return this._aborted;
  }

  get reason() {
    return this._reason;
  }

  throwIfAborted() {
    if (this._aborted) throw this._reason;
  }

  static abort(reason) {
    const signal = new AbortSignal(kStop);
    signal._aborted = true;
    signal._reason = reason === undefined ? abortReason() : reason;
    return signal;
  }

  static timeout(ms) {
    const signal = new AbortSignal(kStop);
    const timer = setTimeout(() => {
      abortSignal(signal, new DOMException('The operation was aborted due to timeout', 'TimeoutError'));
    }, ms);
    timer.unref();
    return signal;
  }

  static any(signals) {
    const list = [...signals];
    for (let i = 0; i < list.length; i++) {
      if (!(list[i] instanceof AbortSignal)) {
        throw internal.errors.invalidArgType(`signals[${i}]`, 'an instance of AbortSignal', list[i]);
      }
    }
    const result = new AbortSignal(kStop);
    for (const signal of list) {
      if (signal._aborted) {
        result._aborted = true;
        result._reason = signal._reason;
        return result;
      }
    }
    for (const signal of list) {
      signal.addEventListener('abort', () => abortSignal(result, signal._reason), { once: true });
    }
    return result;
  }
}

class AbortController {
  constructor() {
    this._signal = new AbortSignal(kStop);
  }

  get signal() {
    return this._signal;
  }

  abort(reason) {
    abortSignal(this._signal, reason);
  }
}

// Named as V8 names a value in its messages: an object by its class (#<Promise>), others by their text.
function cloneError(value) {
  let text;
  if (typeof value === 'symbol') {
    text = value.toString();
  } else if (value !== null && typeof value === 'object') {
    let name = 'Object';
    try {
      const ctor = value.constructor;
      if (typeof ctor === 'function' && typeof ctor.name === 'string' && ctor.name !== '') name = ctor.name;
    } catch {}
    text = `#<${name}>`;
  } else {
    text = String(value);
  }
  return new DOMException(`${text} could not be cloned.`, 'DataCloneError');
}

// Assignment would set the prototype for the key "__proto__"; only that key needs the slower define.
function put(target, key, value) {
  if (key === '__proto__') {
    Object.defineProperty(target, key, { value, writable: true, enumerable: true, configurable: true });
  } else {
    target[key] = value;
  }
}

function copyKeys(source, target, seen) {
  const keys = Object.keys(source);
  for (let i = 0; i < keys.length; i++) put(target, keys[i], cloneValue(source[keys[i]], seen));
  return target;
}

// Each kind is tested with instanceof (cheap) and confirmed with a brand check, so that an object that
// merely inherits from Date.prototype (and the like) is copied as a plain object instead of failing.
function brand(method, value) {
  try {
    method.call(value);
    return true;
  } catch {
    return false;
  }
}

const dateTime = Date.prototype.getTime;
const regExpSource = Object.getOwnPropertyDescriptor(RegExp.prototype, 'source').get;
const mapSize = Object.getOwnPropertyDescriptor(Map.prototype, 'size').get;
const setSize = Object.getOwnPropertyDescriptor(Set.prototype, 'size').get;
const bufferBytes = Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, 'byteLength').get;
const viewBuffer = Object.getOwnPropertyDescriptor(DataView.prototype, 'buffer').get;
const booleanValue = Boolean.prototype.valueOf;
const numberValue = Number.prototype.valueOf;
const stringValue = String.prototype.valueOf;
const weakMapHas = WeakMap.prototype.has;
const weakSetHas = WeakSet.prototype.has;

function isRegExp(value) {
  // RegExp.prototype answers the source getter too, but it is no regular expression.
  return value instanceof RegExp && value !== RegExp.prototype && brand(regExpSource, value);
}

function isUncloneable(value) {
  return (value instanceof Promise && internal.promiseState(value) !== undefined) ||
    (value instanceof WeakMap && brand(weakMapHas, value)) ||
    (value instanceof WeakSet && brand(weakSetHas, value));
}

function clonePlain(value, seen) {
  const out = {};
  seen.set(value, out);
  return copyKeys(value, out, seen);
}

function cloneValue(value, seen) {
  const type = typeof value;
  if (type === 'function' || type === 'symbol') throw cloneError(value);
  if (value === null || type !== 'object') return value;
  const known = seen.get(value);
  if (known !== undefined) return known;
  // Most objects of a large graph are plain: skip the kind tests for them.
  const proto = Object.getPrototypeOf(value);
  if (proto === Object.prototype || proto === null) return clonePlain(value, seen);
  if (Array.isArray(value)) {
    const out = new Array(value.length);
    seen.set(value, out);
    return copyKeys(value, out, seen);
  }
  let out;
  if (value instanceof Date && brand(dateTime, value)) {
    out = new Date(dateTime.call(value));
  } else if (isRegExp(value)) {
    out = new RegExp(value.source, value.flags);
  } else if (value instanceof Map && brand(mapSize, value)) {
    out = new Map();
    seen.set(value, out);
    for (const [k, v] of Array.from(Map.prototype.entries.call(value))) {
      out.set(cloneValue(k, seen), cloneValue(v, seen));
    }
    return out;
  } else if (value instanceof Set && brand(setSize, value)) {
    out = new Set();
    seen.set(value, out);
    for (const member of Array.from(Set.prototype.values.call(value))) out.add(cloneValue(member, seen));
    return out;
  } else if (value instanceof ArrayBuffer && brand(bufferBytes, value)) {
    out = ArrayBuffer.prototype.slice.call(value, 0);
  } else if (value instanceof DataView && brand(viewBuffer, value)) {
    // A view's whole buffer is cloned (once, however many views share it), and the copy keeps its place.
    const buffer = viewBuffer.call(value);
    const copy = buffer instanceof ArrayBuffer ? cloneValue(buffer, seen) : ArrayBuffer.prototype.slice.call(buffer, 0);
    out = new DataView(copy, value.byteOffset, value.byteLength);
  } else if (typedArrayTag.call(value) !== undefined) {
    const Ctor = kTypedArrays.get(typedArrayTag.call(value));
    const buffer = value.buffer;
    if (buffer instanceof ArrayBuffer) {
      out = new Ctor(cloneValue(buffer, seen), value.byteOffset, value.length);
    } else {
      out = new Ctor(value);
    }
  } else if (value instanceof Error) {
    const Ctor = kErrorClasses.get(value.name) ?? Error;
    out = new Ctor(value.message);
    seen.set(value, out);
    const stack = value.stack;
    // Defined rather than assigned: the engine's stack setter would leave an enumerable property.
    if (stack) {
      Object.defineProperty(out, 'stack', { value: stack, writable: true, enumerable: false, configurable: true });
    }
    if ('cause' in value) {
      Object.defineProperty(out, 'cause', {
        value: cloneValue(value.cause, seen),
        writable: true,
        enumerable: false,
        configurable: true,
      });
    }
    return out;
  } else if (value instanceof Boolean && brand(booleanValue, value)) {
    out = new Boolean(booleanValue.call(value));
  } else if (value instanceof Number && brand(numberValue, value)) {
    out = new Number(numberValue.call(value));
  } else if (value instanceof String && brand(stringValue, value)) {
    out = new String(stringValue.call(value));
  } else if (isUncloneable(value)) {
    throw cloneError(value);
  } else {
    return clonePlain(value, seen);
  }
  seen.set(value, out);
  return out;
}

// ArrayBuffers in the transfer list move to the clone: the clone gets their bytes and the originals are
// detached. Other transferable objects are cloned as usual.
function structuredClone(value, options) {
  const seen = new Map();
  const moved = [];
  const list = options?.transfer;
  if (list != null) {
    for (const item of list) {
      if (item instanceof ArrayBuffer && !seen.has(item)) {
        seen.set(item, item.slice(0));
        moved.push(item);
      }
    }
  }
  const out = cloneValue(value, seen);
  for (const buffer of moved) buffer.transfer();
  return out;
}

// ---- fetch: Blob, Headers, Request, Response and fetch ----
//
// Bodies are whole byte arrays in memory. Several objects may share one array (a request built from
// another, a clone, a body made from a view); none of these classes ever writes into one, so sharing is
// safe.

const kHeaderName = /^[!#$%&'*+\-.^_`|~0-9A-Za-z]+$/;
const kDataUrl = /^data:([^,]*?)(;base64)?,([\s\S]*)$/;
const kNullBodyStatus = new Set([204, 304]);

let urlModule;
let defaultDecoder;

function urlClasses() {
  urlModule ??= require('url');
  return urlModule;
}

function utf8Bytes(text) {
  return op_utf8_encode(String(text).toWellFormed());
}

function decodeText(bytes) {
  defaultDecoder ??= new TextDecoder();
  return defaultDecoder.decode(bytes);
}

function copyBytes(bytes) {
  const copy = new Uint8Array(bytes.length);
  copy.set(bytes);
  return copy;
}

// A part is a Blob, a buffer source or anything else as its string, as the web standard converts it.
function blobPartBytes(part) {
  if (part instanceof Blob) return part._bytes;
  if (typeof part === 'string') return utf8Bytes(part);
  if (ArrayBuffer.isView(part)) return new Uint8Array(part.buffer, part.byteOffset, part.byteLength);
  if (part instanceof ArrayBuffer) return new Uint8Array(part);
  return utf8Bytes(String(part));
}

class Blob {
  constructor(parts = [], options = {}) {
    if (!Array.isArray(parts)) throw internal.errors.invalidArgType('sources', 'a sequence', parts);
    const chunks = parts.map(blobPartBytes);
    let size = 0;
    for (const chunk of chunks) size += chunk.length;
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    this._bytes = bytes;
    this._type = options?.type ? String(options.type).toLowerCase() : '';
  }

  get size() {
    return this._bytes.length;
  }

  get type() {
    return this._type;
  }

  // Shown as Node shows a Blob: its size and type.
  [Symbol.for('nodejs.util.inspect.custom')](depth, options, inspect) {
    if (depth < 0) return this;
    return `${this.constructor.name} ${inspect({ size: this.size, type: this.type }, options)}`;
  }

  async text() {
    return decodeText(this._bytes);
  }

  async arrayBuffer() {
    return copyBytes(this._bytes).buffer;
  }

  async bytes() {
    return copyBytes(this._bytes);
  }

  slice(start, end, type) {
    const blob = new Blob();
    blob._bytes = Uint8Array.prototype.slice.call(this._bytes, start, end);
    blob._type = type === undefined ? '' : String(type).toLowerCase();
    return blob;
  }
}

class File extends Blob {
  constructor(fileBits, fileName, options = {}) {
    if (arguments.length < 2) {
      throw internal.errors.codeError(TypeError, 'ERR_MISSING_ARGS', 'The "fileBits" and "fileName" arguments must be specified');
    }
    super(fileBits, options);
    this._name = String(fileName);
    const lastModified = options?.lastModified;
    this._lastModified = lastModified === undefined ? Date.now() : Number(lastModified);
  }

  get name() {
    return this._name;
  }

  get lastModified() {
    return this._lastModified;
  }

  get [Symbol.toStringTag]() {
    return 'File';
  }
}

function headerName(name) {
  const text = String(name);
  if (!kHeaderName.test(text)) throw new TypeError(`Header name must be a valid HTTP token ["${text}"]`);
  return text.toLowerCase();
}

function headerValue(value) {
  return String(value).trim();
}

class Headers {
  constructor(init) {
    Object.defineProperty(this, '_map', { value: new Map(), writable: true, enumerable: false, configurable: true });
    if (!init) return;
    if (init instanceof Headers) {
      for (const [name, value] of init) this.append(name, value);
    } else if (typeof init[Symbol.iterator] === 'function') {
      for (const [name, value] of init) this.append(name, value);
    } else {
      for (const name of Object.keys(init)) this.append(name, init[name]);
    }
  }

  append(name, value) {
    const key = headerName(name);
    const text = headerValue(value);
    const old = this._map.get(key);
    if (key === 'set-cookie') {
      if (old) old.push(text);
      else this._map.set(key, [text]);
    } else {
      this._map.set(key, old === undefined ? text : `${old}, ${text}`);
    }
  }

  set(name, value) {
    const key = headerName(name);
    const text = headerValue(value);
    this._map.set(key, key === 'set-cookie' ? [text] : text);
  }

  get(name) {
    const value = this._map.get(headerName(name));
    if (value === undefined) return null;
    return Array.isArray(value) ? value.join(', ') : value;
  }

  getSetCookie() {
    const list = this._map.get('set-cookie');
    return list ? [...list] : [];
  }

  has(name) {
    return this._map.has(headerName(name));
  }

  delete(name) {
    this._map.delete(headerName(name));
  }

  * entries() {
    const names = [...this._map.keys()].sort();
    for (const name of names) {
      const value = this._map.get(name);
      if (Array.isArray(value)) {
        for (const one of value) yield [name, one];
      } else {
        yield [name, value];
      }
    }
  }

  * keys() {
    for (const [name] of this.entries()) yield name;
  }

  * values() {
    for (const [, value] of this.entries()) yield value;
  }

  [Symbol.iterator]() {
    return this.entries();
  }

  forEach(callback, thisArg) {
    for (const [name, value] of this.entries()) callback.call(thisArg, value, name, this);
  }

  // Shown whole at any nesting level, as Node shows its headers.
  [Symbol.for('nodejs.util.inspect.custom')](depth, options, inspect) {
    const shown = {};
    for (const [name, value] of this.entries()) shown[name] = value;
    const inner = { ...options };
    if (typeof inner.depth === 'number' && inner.depth < 0) inner.depth = 0;
    return `Headers ${inspect(shown, inner)}`;
  }
}

// The bytes of a request or response body made from `value`; adds a content type to `headers` when the
// kind of value implies one and the headers have none.
function bodyBytes(value, headers) {
  let bytes;
  let type = '';
  if (value === null || value === undefined) return null;
  if (typeof value === 'string') {
    bytes = utf8Bytes(value);
    type = 'text/plain;charset=UTF-8';
  } else if (value instanceof urlClasses().URLSearchParams) {
    bytes = utf8Bytes(value.toString());
    type = 'application/x-www-form-urlencoded;charset=UTF-8';
  } else if (value instanceof Blob) {
    bytes = value._bytes;
    type = value._type;
  } else if (ArrayBuffer.isView(value)) {
    // A copy: later changes to the caller's memory do not reach the body.
    bytes = new Uint8Array(value.buffer, value.byteOffset, value.byteLength).slice();
  } else if (value instanceof ArrayBuffer) {
    bytes = new Uint8Array(value).slice();
  } else if (typeof value.getReader === 'function') {
    bytes = utf8Bytes(value);
  } else {
    // Any other value is sent as its string, as text.
    bytes = utf8Bytes(String(value));
    type = 'text/plain;charset=UTF-8';
  }
  if (type !== '' && !headers.has('content-type')) headers.set('content-type', type);
  return bytes;
}

function usedBody() {
  return new TypeError('Body is unusable: Body has already been read');
}

// The key of a body's stream (kept off the enumerable keys that inspection shows).
const kStream = Symbol('stream');

let webStreams;
function streams() {
  webStreams ??= require('_webstreams');
  return webStreams;
}

function isReadableStream(value) {
  return value !== null && typeof value === 'object' && streams().isReadable(value);
}

// A body held as bytes, offered as a byte stream (made on first use of `body`).
function bytesStream(bytes) {
  return new (streams().ReadableStream)({
    type: 'bytes',
    start(controller) {
      if (bytes.byteLength > 0) controller.enqueue(bytes);
      controller.close();
    },
  });
}

// A response body read from the network as the reader asks for it: the native transfer pauses while no read
// is pending and its buffer is full, so a large download is never held whole.
function networkStream(token, signal) {
  return new (streams().ReadableStream)({
    type: 'bytes',
    async pull(controller) {
      let chunk;
      try {
        chunk = await op_fetch_read(token);
      } catch (err) {
        if (signal.aborted) throw signal.reason;
        throw new TypeError('terminated', { cause: err });
      }
      if (chunk === undefined) {
        controller.close();
        controller.byobRequest?.respond(0);
      } else {
        streams().byteEnqueueOwned(controller, chunk);
      }
    },
    cancel() {
      op_fetch_cancel(token);
    },
  });
}

// Reads a body stream to its end, joined into one array.
async function readAll(stream) {
  const reader = stream.getReader();
  const parts = [];
  let total = 0;
  for (;;) {
    const { value, done } = await reader.read();
    if (done) break;
    if (!(value instanceof Uint8Array)) {
      throw new TypeError('Received non-Uint8Array chunk');
    }
    parts.push(value);
    total += value.byteLength;
  }
  if (parts.length === 1) return parts[0];
  const out = new Uint8Array(total);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.byteLength;
  }
  return out;
}

// The members that requests and responses share. The subclasses create `_bytes` and `_used` themselves,
// after their own fields, so that inspection lists them in that order.
class Body {
  // A body is held either as bytes (`_bytes`, offered as a stream on first use of `body`) or as a stream
  // (under kStream: a network response, or a stream the caller gave).
  get bodyUsed() {
    return this._used || (this[kStream] != null && streams().isDisturbed(this[kStream]));
  }

  get body() {
    if (this[kStream] == null) {
      if (this._bytes === null) return null;
      this[kStream] = bytesStream(this._bytes);
    }
    return this[kStream];
  }

  // Marks the body used and hands on its bytes; rejects when it was used before.
  async _consume() {
    if (this.bodyUsed) throw usedBody();
    if (this[kStream] != null) {
      if (this[kStream].locked) throw new TypeError('Body is unusable: Body has already been read');
      return readAll(this[kStream]);
    }
    this._used = true;
    return this._bytes ?? new Uint8Array(0);
  }

  async arrayBuffer() {
    return copyBytes(await this._consume()).buffer;
  }

  async bytes() {
    return copyBytes(await this._consume());
  }

  async text() {
    return decodeText(await this._consume());
  }

  async json() {
    return JSON.parse(await this.text());
  }

  async blob() {
    const bytes = await this._consume();
    return new Blob([bytes], { type: this._headers.get('content-type') ?? '' });
  }

  async formData() {
    throw new TypeError('formData() is not supported by Zelk');
  }
}

// The request's URL as the URL class parses it; a text it rejects is a TypeError naming the text, with the
// URL error as its cause, as Node's fetch reports it.
function parseRequestUrl(input) {
  const text = String(input);
  let parsed;
  try {
    parsed = new (urlClasses().URL)(text);
  } catch (err) {
    if (err === null || typeof err !== 'object' || err.code !== 'ERR_INVALID_URL') throw err;
    throw new TypeError(`Failed to parse URL from ${text}`, { cause: err });
  }
  if (parsed.username !== '' || parsed.password !== '') {
    throw new TypeError(`Request cannot be constructed from a URL that includes credentials: ${text}`);
  }
  return parsed.href;
}

const kNormalizedMethods = new Set(['DELETE', 'GET', 'HEAD', 'OPTIONS', 'POST', 'PUT']);

class Request extends Body {
  constructor(input, init = {}) {
    super();
    const source = input instanceof Request ? input : null;
    this._url = source ? source._url : parseRequestUrl(input);
    let method = 'GET';
    if (init.method !== undefined) method = init.method;
    else if (source) method = source._method;
    // Only the standard methods are normalised to upper case ("patch" stays as given), as fetch says.
    method = String(method);
    const upper = method.toUpperCase();
    this._method = kNormalizedMethods.has(upper) ? upper : method;
    this._headers = new Headers(init.headers ? init.headers : source?._headers);
    this._redirect = init.redirect !== undefined ? init.redirect : source ? source._redirect : 'follow';
    this._signal = init.signal !== undefined && init.signal !== null ? init.signal :
      source ? source._signal : new AbortController().signal;
    let bytes = null;
    let stream = null;
    if (init.body !== undefined) {
      if ((this._method === 'GET' || this._method === 'HEAD') && init.body !== null) {
        throw new TypeError('Request with GET/HEAD method cannot have body.');
      }
      if (isReadableStream(init.body)) {
        if (init.duplex !== 'half') throw new TypeError('RequestInit: duplex option is required when sending a body.');
        stream = init.body;
      } else {
        bytes = bodyBytes(init.body, this._headers);
      }
    } else if (source) {
      bytes = source._bytes;
      stream = source[kStream] ?? null;
    }
    this._bytes = bytes;
    this[kStream] = stream;
    this._used = false;
  }

  get duplex() {
    return 'half';
  }

  get url() {
    return this._url;
  }

  get method() {
    return this._method;
  }

  get headers() {
    return this._headers;
  }

  get redirect() {
    return this._redirect;
  }

  get signal() {
    return this._signal;
  }

  clone() {
    return new Request(this);
  }
}

function checkStatus(status) {
  if (status < 200 || status > 599) {
    throw new RangeError('init["status"] must be in the range of 200 to 599, inclusive.');
  }
}

class Response extends Body {
  constructor(body = null, init = {}) {
    super();
    const status = init.status === undefined ? 200 : init.status;
    checkStatus(status);
    this._status = status;
    this._statusText = init.statusText === undefined ? '' : String(init.statusText);
    this._headers = new Headers(init.headers);
    this._type = 'default';
    this._url = '';
    this._redirected = false;
    if (isReadableStream(body)) {
      this._bytes = null;
      this[kStream] = body;
    } else {
      this._bytes = bodyBytes(body, this._headers);
      this[kStream] = null;
    }
    this._used = false;
  }

  get status() {
    return this._status;
  }

  get statusText() {
    return this._statusText;
  }

  get ok() {
    return this._status >= 200 && this._status <= 299;
  }

  get headers() {
    return this._headers;
  }

  get type() {
    return this._type;
  }

  get url() {
    return this._url;
  }

  get redirected() {
    return this._redirected;
  }

  // The status is copied after construction: an error response (0) or an informational one (101) is a
  // valid response to clone although the constructor would refuse its status.
  clone() {
    if (this.bodyUsed || this[kStream]?.locked) throw new TypeError('Response.clone: Body has already been consumed.');
    const copy = new Response(null, { statusText: this._statusText, headers: this._headers });
    copy._status = this._status;
    copy._bytes = this._bytes;
    if (this[kStream] != null) [this[kStream], copy[kStream]] = this[kStream].tee();
    copy._url = this._url;
    copy._type = this._type;
    copy._redirected = this._redirected;
    return copy;
  }

  static json(data, init = {}) {
    const headers = new Headers(init.headers);
    if (!headers.has('content-type')) headers.set('content-type', 'application/json');
    return new Response(JSON.stringify(data), { ...init, headers });
  }

  static error() {
    const response = new Response(null, { status: 200 });
    response._status = 0;
    response._type = 'error';
    return response;
  }

  static redirect(url, status = 302) {
    const location = new (urlClasses().URL)(String(url)).href;
    return new Response(null, { status, headers: { location } });
  }
}

function fetchFailed(cause) {
  return new TypeError('fetch failed', { cause });
}

// The bytes of percent-encoded text: a "%" not followed by two hex digits stays as it is.
function percentDecode(text) {
  const input = utf8Bytes(text);
  const out = new Uint8Array(input.length);
  let n = 0;
  const hex = (b) => (b >= 0x30 && b <= 0x39 ? b - 0x30 : (b | 0x20) >= 0x61 && (b | 0x20) <= 0x66 ? (b | 0x20) - 0x57 : -1);
  for (let i = 0; i < input.length; i++) {
    const b = input[i];
    if (b === 0x25 && i + 2 < input.length && hex(input[i + 1]) >= 0 && hex(input[i + 2]) >= 0) {
      out[n++] = hex(input[i + 1]) * 16 + hex(input[i + 2]);
      i += 2;
    } else {
      out[n++] = b;
    }
  }
  return out.subarray(0, n);
}

function dataUrlResponse(text) {
  const match = kDataUrl.exec(text);
  if (match === null) throw new TypeError('Invalid data: URL: there is no comma before the data');
  const raw = percentDecode(match[3]);
  const bytes = match[2] ? require('buffer').Buffer.from(internal.decodeBytes(raw, 'latin1'), 'base64') : raw;
  const response = new Response(bytes, { headers: { 'content-type': match[1] || 'text/plain;charset=US-ASCII' } });
  // A data: URL answers as the network would: "basic", "OK", and the URL itself.
  response._statusText = 'OK';
  response._type = 'basic';
  response._url = text;
  return response;
}

// Rejects with the signal's reason once it aborts, and stops the native transfer, so that nothing more is
// downloaded and the loop is not kept alive by it.
function whenAborted(signal, token) {
  return new Promise((resolve, reject) => {
    signal.addEventListener('abort', () => {
      op_fetch_cancel(token);
      reject(signal.reason);
    }, { once: true });
  });
}

function clientError(name, code, message) {
  const err = new Error(message);
  err.name = name;
  err.code = code;
  return err;
}

// The framing of a request is the client's own: a caller's content-length must agree with the body (and
// is then left to the client to send), transfer-encoding, keep-alive and upgrade are refused, and host is
// dropped, so that no header can split one request into two on a shared connection.
function requestHeaders(req) {
  const out = [];
  for (const [name, value] of req._headers.entries()) {
    switch (name) {
      case 'content-length': {
        if (!/^[0-9]+$/.test(value)) {
          throw clientError('InvalidArgumentError', 'UND_ERR_INVALID_ARG', 'invalid content-length header');
        }
        const length = req._bytes ? req._bytes.length : 0;
        if (Number(value) !== length) {
          throw clientError('RequestContentLengthMismatchError', 'UND_ERR_REQ_CONTENT_LENGTH_MISMATCH',
            'Request body length does not match content-length header');
        }
        break;
      }
      case 'transfer-encoding':
      case 'keep-alive':
      case 'upgrade':
        throw clientError('InvalidArgumentError', 'UND_ERR_INVALID_ARG', `invalid ${name} header`);
      case 'expect':
        throw clientError('NotSupportedError', 'UND_ERR_NOT_SUPPORTED', 'expect header not supported');
      case 'connection': {
        const v = value.toLowerCase();
        if (v !== 'close' && v !== 'keep-alive') {
          throw clientError('InvalidArgumentError', 'UND_ERR_INVALID_ARG', 'invalid connection header');
        }
        out.push([name, value]);
        break;
      }
      case 'host':
        break;
      default:
        out.push([name, value]);
    }
  }
  return out;
}

let lastFetchToken = 0;

// Resolves with [head, token] once the response's head is in; its body is then read by token. A stream
// body (`upload`) is sent chunked as the stream gives it, each part once the one before has gone out.
function send(url, method, headers, body, redirect, signal, upload) {
  const token = ++lastFetchToken;
  const pending = op_fetch(url, method, headers, body, redirect, token, true, upload !== undefined)
    .then(([head]) => [head, token]);
  if (upload !== undefined) pumpUpload(upload, token);
  return Promise.race([pending, whenAborted(signal, token)]);
}

async function pumpUpload(stream, token) {
  const reader = stream.getReader();
  let value;
  let done;
  try {
    for (;;) {
      ({ value, done } = await reader.read());
      if (done) break;
      if (!(value instanceof Uint8Array)) throw new TypeError('Received non-Uint8Array chunk');
      await op_fetch_write(token, value);
    }
  } catch (err) {
    // The stream failed (the request is then cancelled), or the request ended before the body did.
    reader.cancel(err).catch(() => {});
    op_fetch_cancel(token);
    return;
  }
  op_fetch_write(token).catch(() => {});
}

const kRedirectStatus = new Set([301, 302, 303, 307, 308]);
const kCrossOriginDropped = new Set(['authorization', 'proxy-authorization', 'cookie']);
const kMaxRedirects = 20;

async function followHere(req, headers, signal) {
  const URLClass = urlClasses().URL;
  let url = req._url;
  let method = req._method;
  let body = req._bytes ?? undefined;
  for (let hops = 0; ; hops++) {
    const [head, token] = await send(url, method, headers, body, 'manual', signal);
    const location = head.headers.find(([name]) => name === 'location');
    if (!kRedirectStatus.has(head.status) || location === undefined) {
      head.redirected = hops > 0;
      return [head, token];
    }
    op_fetch_cancel(token);
    if (hops === kMaxRedirects) throw new Error('redirect count exceeded');
    const next = new URLClass(location[1], url);
    if (next.protocol !== 'http:' && next.protocol !== 'https:') throw new Error('URL scheme must be a HTTP(S) scheme');
    if (next.origin !== new URLClass(url).origin) headers = headers.filter(([name]) => !kCrossOriginDropped.has(name));
    if (head.status === 303 ? method !== 'HEAD' : (head.status === 301 || head.status === 302) && method === 'POST') {
      method = 'GET';
      body = undefined;
      headers = headers.filter(([name]) => name !== 'content-type' && name !== 'content-length');
    }
    url = next.href;
  }
}

async function fetch(input, init = {}) {
  const req = new Request(input, init);
  const signal = req._signal;
  if (signal.aborted) throw signal.reason;
  const url = new (urlClasses().URL)(req._url);
  if (url.protocol !== 'http:' && url.protocol !== 'https:') {
    if (req._url.startsWith('data:')) return dataUrlResponse(req._url);
    throw fetchFailed(new Error('not implemented... yet...'));
  }
  let headers;
  try {
    if (req[kStream] != null && (req.bodyUsed || req[kStream].locked)) {
      throw new TypeError('Body is unusable: Body has already been read');
    }
    headers = requestHeaders(req);
  } catch (err) {
    throw fetchFailed(err);
  }
  if (!req._headers.has('user-agent')) headers.push(['user-agent', 'zelk']);
  if (!req._headers.has('accept')) headers.push(['accept', '*/*']);
  let result;
  try {
    // The native client follows redirects itself, and it would carry a proxy-authorization header to
    // another origin; requests with one follow their redirects here instead, dropping it (with the other
    // credentials) when the origin changes.
    if (req._redirect === 'follow' && req._headers.has('proxy-authorization')) {
      // Redirects are followed here, resending the body: a stream body is gathered first.
      if (req[kStream] != null) {
        req._bytes = await readAll(req[kStream]);
        req[kStream] = null;
      }
      result = await followHere(req, headers, signal);
    } else {
      const upload = req[kStream] ?? undefined;
      req[kStream] = null;
      result = await send(req._url, req._method, headers, req._bytes ?? undefined, req._redirect, signal, upload);
    }
  } catch (err) {
    if (signal.aborted) throw signal.reason;
    throw fetchFailed(err);
  }
  const [head, token] = result;
  if (req._redirect === 'error' && head.status >= 300 && head.status <= 399) {
    op_fetch_cancel(token);
    throw fetchFailed(new Error('unexpected redirect'));
  }
  const nullBody = kNullBodyStatus.has(head.status) || req._method === 'HEAD';
  if (nullBody) op_fetch_cancel(token);
  const response = new Response(nullBody ? null : networkStream(token, signal), {
    status: head.status < 200 ? 200 : head.status,
    statusText: head.statusText,
    headers: head.headers,
  });
  response._status = head.status;
  response._url = head.url;
  response._type = 'basic';
  response._redirected = head.redirected;
  return response;
}

module.exports = {
  TextEncoder,
  TextDecoder,
  atob,
  btoa,
  DOMException,
  Event,
  CustomEvent,
  EventTarget,
  AbortController,
  AbortSignal,
  structuredClone,
  Blob,
  File,
  Headers,
  Request,
  Response,
  fetch,
};
