'use strict';
// Buffer: a Uint8Array subclass with Node's encodings and byte-level methods. Every conversion between
// strings and bytes runs in native code (op_utf8_* of the sys family, op_base64_*, op_hex_*, op_latin1_*
// and op_utf16le_* of the bytes family); this file validates arguments and moves views around.

const {
  op_utf8_encode,
  op_utf8_decode,
  op_base64_encode,
  op_base64_decode,
  op_hex_encode,
  op_hex_decode,
  op_latin1_encode,
  op_latin1_decode,
  op_utf16le_encode,
  op_utf16le_decode,
  op_bytes_compare,
  op_bytes_index_of,
  op_bytes_swap,
  op_bytes_is_ascii,
} = internal.ops;

// The engine's typed arrays hold at most 2^31 - 1 bytes.
const kMaxLength = 2147483647;
const kStringMaxLength = 536870888;
const INSPECT_MAX_BYTES = 50;
const customInspect = Symbol.for('nodejs.util.inspect.custom');
// Scans of long buffers run natively, a window at a time: an op copies its byte arguments, and windows
// keep each copy small (below the allocator's 128 KB threshold for fresh memory from the system) and
// let a search or comparison stop at the first hit. Short buffers stay in JavaScript, where a loop costs
// less than an op call.
const WINDOW = 1 << 16;
const NATIVE_MIN = 256;

const ENCODINGS = {
  __proto__: null,
  'utf8': 'utf8',
  'utf-8': 'utf8',
  'hex': 'hex',
  'base64': 'base64',
  'base64url': 'base64url',
  'latin1': 'latin1',
  'binary': 'latin1',
  'ascii': 'ascii',
  'ucs2': 'utf16le',
  'ucs-2': 'utf16le',
  'utf16le': 'utf16le',
  'utf-16le': 'utf16le',
};

function errors() {
  return internal.errors;
}

// The normalised encoding name, or undefined when the name is not one of Node's.
function normalizeEncoding(encoding) {
  if (encoding === undefined || encoding === null || encoding === '') return 'utf8';
  const name = ENCODINGS[encoding];
  if (name !== undefined) return name;
  return typeof encoding === 'string' ? ENCODINGS[encoding.toLowerCase()] : undefined;
}

function checkEncoding(encoding) {
  const name = normalizeEncoding(encoding);
  if (name === undefined) {
    throw errors().codeError(TypeError, 'ERR_UNKNOWN_ENCODING', `Unknown encoding: ${String(encoding)}`);
  }
  return name;
}

// String to bytes with an already normalised encoding; a plain Uint8Array.
function encode(string, encoding) {
  switch (encoding) {
    case 'utf8':
      return op_utf8_encode(string.toWellFormed());
    case 'hex':
      return op_hex_decode(string);
    case 'base64':
    case 'base64url':
      return op_base64_decode(string);
    case 'latin1':
    case 'ascii':
      return string.isWellFormed() ? op_latin1_encode(string) : encodeCodeUnits(string, false);
    default:
      return string.isWellFormed() ? op_utf16le_encode(string) : encodeCodeUnits(string, true);
  }
}

// Strings reach native code as UTF-8, where a lone surrogate can only become U+FFFD; latin1 and utf16le
// keep the code unit itself, so such (rare) strings are encoded here.
function encodeCodeUnits(string, twoBytes) {
  const n = string.length;
  const out = new Uint8Array(twoBytes ? n * 2 : n);
  for (let i = 0; i < n; i++) {
    const c = string.charCodeAt(i);
    if (twoBytes) {
      out[2 * i] = c;
      out[2 * i + 1] = c >>> 8;
    } else {
      out[i] = c;
    }
  }
  return out;
}

// Bytes (any Uint8Array view) to a string with an already normalised encoding.
function decode(bytes, encoding) {
  if (bytes.length === 0) return '';
  switch (encoding) {
    case 'utf8':
      return op_utf8_decode(bytes);
    case 'hex':
      return op_hex_encode(bytes);
    case 'base64':
      return op_base64_encode(bytes, false);
    case 'base64url':
      return op_base64_encode(bytes, true);
    case 'latin1':
      return op_latin1_decode(bytes, false);
    case 'ascii':
      return op_latin1_decode(bytes, true);
    default:
      return op_utf16le_decode(bytes);
  }
}

function isUint8Array(value) {
  return value instanceof Uint8Array;
}

function asBuffer(bytes) {
  Object.setPrototypeOf(bytes, Buffer.prototype);
  return bytes;
}

// The error's stack starts at the caller (alloc, allocUnsafe, ...), not at this helper.
function checkSize(size) {
  let err;
  if (typeof size !== 'number') err = errors().invalidArgType('size', 'of type number', size);
  else if (!(size >= 0 && size <= kMaxLength)) err = errors().outOfRange('size', `>= 0 && <= ${kMaxLength}`, size);
  else return;
  Error.captureStackTrace(err, checkSize);
  throw err;
}

function boundsError(message) {
  return errors().codeError(RangeError, 'ERR_BUFFER_OUT_OF_BOUNDS', message);
}

// The offset check shared by every numeric reader and writer; returns the offset to use.
function checkOffset(buf, offset, size) {
  if (offset === undefined) {
    offset = 0;
  } else if (typeof offset !== 'number') {
    throw errors().invalidArgType('offset', 'of type number', offset);
  } else if (!Number.isInteger(offset)) {
    throw errors().outOfRange('offset', 'an integer', offset);
  }
  if (offset < 0 || offset + size > buf.length) {
    if (buf.length < size) throw boundsError('Attempt to access memory outside buffer bounds');
    throw errors().outOfRange('offset', `>= 0 and <= ${buf.length - size}`, offset);
  }
  return offset;
}

// Writers refuse values that do not fit rather than store a silently truncated number. The range text
// for the wide sizes is written as a power of two, as Node writes it.
function checkValue(value, min, max, size) {
  if (value > max || value < min) {
    const n = typeof min === 'bigint' ? 'n' : '';
    let range;
    if (size > 4) {
      const bits = size * 8;
      range = min === 0 || min === 0n
        ? `>= 0${n} and < 2${n} ** ${bits}${n}`
        : `>= -(2${n} ** ${bits - 1}${n}) and < 2${n} ** ${bits - 1}${n}`;
    } else {
      range = `>= ${min}${n} and <= ${max}${n}`;
    }
    throw errors().outOfRange('value', range, value);
  }
}

function checkWriteOffset(offset) {
  if (offset !== undefined && typeof offset !== 'number') {
    throw errors().invalidArgType('offset', 'of type number', offset);
  }
}

function validateInteger(value, name, min, max) {
  if (typeof value !== 'number') throw errors().invalidArgType(name, 'of type number', value);
  if (!Number.isInteger(value)) throw errors().outOfRange(name, 'an integer', value);
  if (value < min || value > max) throw errors().outOfRange(name, `>= ${min} && <= ${max}`, value);
}

function checkByteLength(byteLength) {
  if (typeof byteLength !== 'number') throw errors().invalidArgType('byteLength', 'of type number', byteLength);
  if (!(byteLength >= 1 && byteLength <= 6 && Number.isInteger(byteLength))) {
    throw errors().outOfRange('byteLength', '>= 1 and <= 6', byteLength);
  }
}

function fromArrayLike(items) {
  const length = items.length >>> 0;
  const buf = new FastBuffer(length);
  // Storing into a Uint8Array keeps the low 8 bits of each number, as masking with 0xFF does.
  if (Array.isArray(items)) buf.set(items);
  else for (let i = 0; i < length; i++) buf[i] = items[i] & 255;
  return buf;
}

function fromString(string, encoding) {
  return asBuffer(encode(string, checkEncoding(encoding)));
}

function fromArrayBuffer(arrayBuffer, byteOffset, length) {
  const byteLength = arrayBuffer.byteLength;
  let offset = 0;
  if (byteOffset !== undefined) {
    offset = +byteOffset;
    if (Number.isNaN(offset)) offset = 0;
  }
  if (offset > byteLength) throw boundsError('"offset" is outside of buffer bounds');
  let count = byteLength - offset;
  if (length !== undefined) {
    count = +length;
    if (Number.isNaN(count)) count = 0;
    if (offset + count > byteLength) throw boundsError('"length" is outside of buffer bounds');
  }
  return new FastBuffer(arrayBuffer, offset, count);
}

function isAnyArrayBuffer(value) {
  return value instanceof ArrayBuffer ||
    (typeof SharedArrayBuffer === 'function' && value instanceof SharedArrayBuffer);
}

function from(value, encodingOrOffset, length) {
  if (typeof value === 'string') return fromString(value, encodingOrOffset);
  if (typeof value === 'object' && value !== null) {
    if (isAnyArrayBuffer(value)) return fromArrayBuffer(value, encodingOrOffset, length);
    if (ArrayBuffer.isView(value)) {
      // Node reads a DataView as an array-like without a length: an empty buffer.
      if (value instanceof DataView) return new FastBuffer(0);
      if (isUint8Array(value)) {
        const copy = new FastBuffer(value.byteLength);
        copy.set(new Uint8Array(value.buffer, value.byteOffset, value.byteLength));
        return copy;
      }
      const buf = new FastBuffer(value.length);
      if (value instanceof BigInt64Array || value instanceof BigUint64Array) {
        for (let i = 0; i < value.length; i++) buf[i] = Number(value[i]) & 255;
      } else {
        buf.set(value);
      }
      return buf;
    }
    const primitive = typeof value.valueOf === 'function' ? value.valueOf() : undefined;
    if (primitive !== null && primitive !== undefined && primitive !== value) {
      return from(primitive, encodingOrOffset, length);
    }
    if (value.type === 'Buffer' && Array.isArray(value.data)) return fromArrayLike(value.data);
    if (typeof value.length === 'number' || Array.isArray(value)) return fromArrayLike(value);
    if (typeof value[Symbol.toPrimitive] === 'function') {
      const string = value[Symbol.toPrimitive]('string');
      if (typeof string === 'string') return fromString(string, encodingOrOffset);
    }
  }
  throw errors().invalidArgType(
    'first argument',
    'of type string or an instance of Buffer, ArrayBuffer, or Array or an Array-like Object',
    value,
  );
}

function alloc(size, fill, encoding) {
  checkSize(size);
  const buf = new FastBuffer(size);
  if (fill !== undefined && fill !== 0 && size > 0) buf.fill(fill, encoding);
  return buf;
}

function allocUnsafe(size) {
  checkSize(size);
  return new FastBuffer(size);
}

function isBuffer(b) {
  return b instanceof Buffer;
}

function isEncoding(encoding) {
  return typeof encoding === 'string' && encoding.length > 0 && normalizeEncoding(encoding) !== undefined;
}

// UTF-8 length of a string without encoding it: a lone surrogate counts as the 3 bytes of U+FFFD.
function utf8Length(string) {
  let n = 0;
  for (let i = 0; i < string.length; i++) {
    const c = string.charCodeAt(i);
    if (c < 0x80) {
      n += 1;
    } else if (c < 0x800) {
      n += 2;
    } else if (c >= 0xd800 && c <= 0xdbff && i + 1 < string.length) {
      const d = string.charCodeAt(i + 1);
      if (d >= 0xdc00 && d <= 0xdfff) {
        n += 4;
        i++;
      } else {
        n += 3;
      }
    } else {
      n += 3;
    }
  }
  return n;
}

function byteLength(string, encoding) {
  if (typeof string !== 'string') {
    if (ArrayBuffer.isView(string) || isAnyArrayBuffer(string)) return string.byteLength;
    throw errors().invalidArgType('string', 'of type string or an instance of Buffer or ArrayBuffer', string);
  }
  const name = normalizeEncoding(encoding) ?? 'utf8';
  switch (name) {
    case 'utf8':
      // Counting in JavaScript wins for short strings; the native encoder for long ones.
      return string.length < 256 ? utf8Length(string) : op_utf8_encode(string.toWellFormed()).length;
    case 'latin1':
    case 'ascii':
      return string.length;
    case 'utf16le':
      return string.length * 2;
    case 'hex':
      // Like Node, hex and base64 lengths assume valid input: they count characters, not what decodes.
      return string.length >>> 1;
    default: {
      let n = string.length;
      if (string.charCodeAt(n - 1) === 0x3d) n--;
      if (n > 1 && string.charCodeAt(n - 1) === 0x3d) n--;
      return (n * 3) >>> 2;
    }
  }
}

function compareBytes(a, b) {
  const n = Math.min(a.length, b.length);
  if (n < NATIVE_MIN) {
    for (let i = 0; i < n; i++) {
      if (a[i] !== b[i]) return a[i] < b[i] ? -1 : 1;
    }
  } else {
    for (let i = 0; i < n; i += WINDOW) {
      const end = Math.min(i + WINDOW, n);
      const c = op_bytes_compare(a.subarray(i, end), b.subarray(i, end));
      if (c !== 0) return c;
    }
  }
  return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
}

function compare(a, b) {
  if (!isUint8Array(a)) throw errors().invalidArgType('buf1', 'an instance of Buffer or Uint8Array', a);
  if (!isUint8Array(b)) throw errors().invalidArgType('buf2', 'an instance of Buffer or Uint8Array', b);
  return compareBytes(a, b);
}

function concat(list, totalLength) {
  if (!Array.isArray(list)) throw errors().invalidArgType('list', 'an instance of Array', list);
  if (list.length === 0) return new FastBuffer(0);
  for (let i = 0; i < list.length; i++) {
    if (!isUint8Array(list[i])) {
      throw errors().invalidArgType(`list[${i}]`, 'an instance of Buffer or Uint8Array', list[i]);
    }
  }
  if (totalLength === undefined) {
    totalLength = 0;
    for (let i = 0; i < list.length; i++) totalLength += list[i].length;
  }
  const out = allocUnsafe(totalLength);
  let pos = 0;
  for (let i = 0; i < list.length; i++) {
    const item = list[i];
    if (pos + item.length > totalLength) {
      out.set(item.subarray(0, totalLength - pos), pos);
      pos = totalLength;
      break;
    }
    out.set(item, pos);
    pos += item.length;
  }
  // allocUnsafe hands out zeroed memory, so bytes past the last element are already 0.
  return out;
}

function of(...items) {
  const buf = new FastBuffer(items.length);
  for (let i = 0; i < items.length; i++) buf[i] = items[i] & 255;
  return buf;
}

// A relative index as the typed-array methods read one: negative counts from the end, clamped to
// 0..length.
function relativeIndex(value, length) {
  const n = Math.trunc(+value) || 0;
  if (n < 0) return Math.max(length + n, 0);
  return Math.min(n, length);
}

function toInteger(value, fallback) {
  if (value === undefined) return fallback;
  const n = Math.trunc(+value);
  return Number.isNaN(n) ? 0 : n;
}

// For utf8, a character cut in the middle by the length limit is dropped whole.
function utf8Cut(bytes, length) {
  let lead = length;
  while (lead > 0 && (bytes[lead] & 0xc0) === 0x80) lead--;
  if (lead === length) return length;
  const b = bytes[lead];
  const need = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
  return need > length - lead ? lead : length;
}

function searchForward(buf, needle, from) {
  const n = needle.length;
  const last = buf.length - n;
  if (n > 1 && last - from >= NATIVE_MIN) {
    for (let lo = from; lo <= last; lo += WINDOW) {
      const hi = Math.min(lo + WINDOW - 1, last);
      const at = op_bytes_index_of(buf.subarray(lo, hi + n), needle, true);
      if (at !== -1) return lo + at;
    }
    return -1;
  }
  const first = needle[0];
  let i = from;
  while (i <= last) {
    i = Uint8Array.prototype.indexOf.call(buf, first, i);
    if (i === -1 || i > last) return -1;
    let j = 1;
    while (j < n && buf[i + j] === needle[j]) j++;
    if (j === n) return i;
    i++;
  }
  return -1;
}

function searchBackward(buf, needle, from) {
  const n = needle.length;
  if (n > 1 && from >= NATIVE_MIN) {
    for (let hi = from; hi >= 0; hi -= WINDOW) {
      const lo = Math.max(hi - WINDOW + 1, 0);
      const at = op_bytes_index_of(buf.subarray(lo, hi + n), needle, false);
      if (at !== -1) return lo + at;
    }
    return -1;
  }
  const first = needle[0];
  let i = from;
  while (i >= 0) {
    i = Uint8Array.prototype.lastIndexOf.call(buf, first, i);
    if (i === -1) return -1;
    let j = 1;
    while (j < n && buf[i + j] === needle[j]) j++;
    if (j === n) return i;
    i--;
  }
  return -1;
}

function indexOfImpl(buf, value, byteOffset, encoding, forward) {
  const length = buf.length;
  if (typeof byteOffset === 'string') {
    encoding = byteOffset;
    byteOffset = undefined;
  }
  let offset = byteOffset === undefined ? NaN : Math.trunc(+byteOffset);
  if (Number.isNaN(offset)) offset = forward ? 0 : length;
  if (offset < 0) {
    offset += length;
    if (forward && offset < 0) offset = 0;
  }
  if (typeof value === 'number') {
    if (forward) return Uint8Array.prototype.indexOf.call(buf, value & 255, offset);
    // The typed array's own search would read a still negative position from the end again.
    if (offset < 0) return -1;
    return Uint8Array.prototype.lastIndexOf.call(buf, value & 255, offset);
  }
  let needle;
  if (typeof value === 'string') {
    needle = encode(value, checkEncoding(encoding));
  } else if (isUint8Array(value)) {
    needle = value;
  } else {
    throw errors().invalidArgType(
      'value',
      'one of type number or string or an instance of Buffer or Uint8Array',
      value,
    );
  }
  if (forward) {
    if (needle.length === 0) return Math.min(offset, length);
    return searchForward(buf, needle, offset);
  }
  if (needle.length === 0) return offset < 0 ? 0 : Math.min(offset, length);
  return searchBackward(buf, needle, Math.min(offset, length - needle.length));
}

function swap(buf, size) {
  if (buf.length % size !== 0) {
    throw errors().codeError(RangeError, 'ERR_INVALID_BUFFER_SIZE', `Buffer size must be a multiple of ${size * 8}-bits`);
  }
  if (buf.length >= NATIVE_MIN) {
    for (let i = 0; i < buf.length; i += WINDOW) {
      const window = buf.subarray(i, Math.min(i + WINDOW, buf.length));
      window.set(op_bytes_swap(window, size));
    }
    return buf;
  }
  const half = size / 2;
  for (let i = 0; i < buf.length; i += size) {
    for (let j = 0; j < half; j++) {
      const t = buf[i + j];
      buf[i + j] = buf[i + size - 1 - j];
      buf[i + size - 1 - j] = t;
    }
  }
  return buf;
}

// Floats and 64-bit integers go through a DataView over the buffer's bytes: its native accessors beat
// assembling the bytes in JavaScript.
function dataView(buf) {
  return new DataView(buf.buffer, buf.byteOffset, buf.byteLength);
}

function readOffset(buf, offset, size) {
  if (offset === undefined) return 0;
  if ((offset >>> 0) !== offset || offset > buf.length - size) return checkOffset(buf, offset, size);
  return offset;
}

function writeOffset(buf, offset, size) {
  if (offset === undefined) offset = 0;
  if ((offset >>> 0) !== offset || offset > buf.length - size) {
    checkWriteOffset(offset);
    return checkOffset(buf, offset, size);
  }
  return offset;
}

// Integer writers for 1 to 6 bytes; the byte order is given by the position of each byte.
function writeInteger(buf, value, offset, size, min, max, littleEndian) {
  value = +value;
  checkWriteOffset(offset);
  checkValue(value, min, max, size);
  offset = checkOffset(buf, offset, size);
  let v = value;
  for (let i = 0; i < size; i++) {
    buf[littleEndian ? offset + i : offset + size - 1 - i] = v & 255;
    v = Math.floor(v / 256);
  }
  return offset + size;
}

function readUnsigned(buf, offset, size, littleEndian) {
  if (typeof offset !== 'number') throw errors().invalidArgType('offset', 'of type number', offset);
  offset = checkOffset(buf, offset, size);
  let value = 0;
  for (let i = 0; i < size; i++) value = value * 256 + buf[littleEndian ? offset + size - 1 - i : offset + i];
  return value;
}

function readSigned(buf, offset, size, littleEndian) {
  const value = readUnsigned(buf, offset, size, littleEndian);
  const limit = 2 ** (size * 8 - 1);
  return value >= limit ? value - limit * 2 : value;
}

function writeBig(buf, value, offset, signed, littleEndian) {
  checkWriteOffset(offset);
  if (signed) checkValue(value, -(2n ** 63n), 2n ** 63n - 1n, 8);
  else checkValue(value, 0n, 2n ** 64n - 1n, 8);
  offset = checkOffset(buf, offset, 8);
  // BigInt.asUintN throws the engine's TypeError for a value that is not a BigInt, as Node does.
  dataView(buf).setBigUint64(offset, BigInt.asUintN(64, value), littleEndian);
  return offset + 8;
}

function formatKey(key, inspect) {
  if (typeof key === 'symbol') return `[${key.toString()}]`;
  return /^[A-Za-z_$][\w$]*$/.test(key) ? key : inspect(key);
}

// Own enumerable properties that are not array indices, in their own order. internal.ownNonIndexKeys
// skips the index keys without building a string for each of them.
function extraKeys(buf) {
  const keys = typeof internal.ownNonIndexKeys === 'function'
    ? internal.ownNonIndexKeys(buf, false)
    : Object.keys(buf).slice(buf.length);
  for (const sym of Object.getOwnPropertySymbols(buf)) {
    if (Object.prototype.propertyIsEnumerable.call(buf, sym)) keys.push(sym);
  }
  return keys;
}

// The buffers themselves are FastBuffers; Buffer is a plain function sharing their prototype, so that
// Buffer() without new still works as in Node (deprecated, DEP0005) and `instanceof Buffer` holds.
class FastBuffer extends Uint8Array {
  get parent() {
    return this.buffer;
  }

  get offset() {
    return this.byteOffset;
  }

  toString(encoding, start, end) {
    if (arguments.length === 0) return decode(this, 'utf8');
    const length = this.length;
    start = start === undefined || start < 0 ? 0 : Math.trunc(+start) || 0;
    end = end === undefined || end > length ? length : Math.trunc(+end) || 0;
    if (end <= start) return '';
    const name = encoding === undefined ? 'utf8' : checkEncoding(encoding);
    return decode(start === 0 && end === length ? this : this.subarray(start, end), name);
  }

  toJSON() {
    return { type: 'Buffer', data: Array.from(this) };
  }

  equals(other) {
    if (!isUint8Array(other)) {
      throw errors().invalidArgType('otherBuffer', 'an instance of Buffer or Uint8Array', other);
    }
    if (this === other) return true;
    if (this.length !== other.length) return false;
    return compareBytes(this, other) === 0;
  }

  compare(target, targetStart, targetEnd, sourceStart, sourceEnd) {
    if (!isUint8Array(target)) {
      throw errors().invalidArgType('target', 'an instance of Buffer or Uint8Array', target);
    }
    if (targetStart === undefined) targetStart = 0;
    if (targetEnd === undefined) targetEnd = target.length;
    if (sourceStart === undefined) sourceStart = 0;
    if (sourceEnd === undefined) sourceEnd = this.length;
    return compareBytes(
      Uint8Array.prototype.subarray.call(this, sourceStart, sourceEnd),
      Uint8Array.prototype.subarray.call(target, targetStart, targetEnd),
    );
  }

  slice(start, end) {
    return this.subarray(start, end);
  }

  copy(target, targetStart, sourceStart, sourceEnd) {
    if (!isUint8Array(target)) {
      throw errors().invalidArgType('target', 'an instance of Buffer or Uint8Array', target);
    }
    const length = this.length;
    targetStart = toInteger(targetStart, 0);
    if (targetStart < 0) throw errors().outOfRange('targetStart', '>= 0', targetStart);
    sourceStart = toInteger(sourceStart, 0);
    if (sourceStart < 0 || sourceStart > length) {
      throw errors().outOfRange('sourceStart', `>= 0 && <= ${length}`, sourceStart);
    }
    sourceEnd = toInteger(sourceEnd, length);
    if (sourceEnd < 0) throw errors().outOfRange('sourceEnd', '>= 0', sourceEnd);
    if (sourceEnd > length) sourceEnd = length;
    if (targetStart >= target.length || sourceStart >= sourceEnd) return 0;
    const n = Math.min(sourceEnd - sourceStart, target.length - targetStart);
    Uint8Array.prototype.set.call(target, this.subarray(sourceStart, sourceStart + n), targetStart);
    return n;
  }

  write(string, offset, length, encoding) {
    if (typeof offset === 'string') {
      encoding = offset;
      offset = 0;
      length = this.length;
    } else if (typeof length === 'string') {
      encoding = length;
      length = this.length - (offset === undefined ? 0 : offset);
    }
    const at = offset >>> 0;
    if (at > this.length) throw errors().outOfRange('offset', `>= 0 && <= ${this.length}`, offset);
    const room = this.length - at;
    if (length === undefined || length > room) length = room;
    const name = checkEncoding(encoding);
    let bytes = encode(String(string), name);
    if (bytes.length > length) {
      // A character cut in the middle is dropped whole, never written in part.
      let cut = length;
      if (name === 'utf8') cut = utf8Cut(bytes, length);
      else if (name === 'utf16le') cut -= cut % 2;
      bytes = bytes.subarray(0, Math.max(cut, 0));
    }
    this.set(bytes, at);
    return bytes.length;
  }

  fill(value, offset, end, encoding) {
    // Only a string value takes an encoding in place of the offsets.
    if (typeof value === 'string' && typeof offset === 'string') {
      encoding = offset;
      offset = 0;
      end = this.length;
    } else if (typeof value === 'string' && typeof end === 'string') {
      encoding = end;
      end = this.length;
    }
    // Offsets are integers within the buffer, as in Node: a negative one is an error, not counted from the end.
    if (offset === undefined) {
      offset = 0;
      end = this.length;
    } else {
      validateInteger(offset, 'offset', 0, kMaxLength);
      if (end === undefined) end = this.length;
      else validateInteger(end, 'end', 0, this.length);
      if (offset >= end) return this;
    }
    if (typeof value === 'number') return super.fill(value & 255, offset, end);
    if (typeof value === 'boolean') return super.fill(value ? 1 : 0, offset, end);
    const name = typeof value === 'string' ? checkEncoding(encoding) : undefined;
    const start = relativeIndex(offset, this.length);
    const stop = relativeIndex(end, this.length);
    const total = stop - start;
    if (total <= 0) return this;
    let bytes;
    if (typeof value === 'string') bytes = encode(value, name);
    else if (isUint8Array(value)) bytes = value;
    else bytes = new Uint8Array(0);
    if (bytes.length === 0) {
      if (typeof value === 'string' && value.length > 0) {
        throw errors().codeError(TypeError, 'ERR_INVALID_ARG_VALUE', `The argument 'value' is invalid. Received '${value}'`);
      }
      return super.fill(0, start, stop);
    }
    if (bytes.length === 1) return super.fill(bytes[0], start, stop);
    // Lay the pattern down once, then double the filled part until the range is full.
    let filled = Math.min(bytes.length, total);
    this.set(bytes.subarray(0, filled), start);
    while (filled < total) {
      const chunk = Math.min(filled, total - filled);
      this.copyWithin(start + filled, start, start + chunk);
      filled += chunk;
    }
    return this;
  }

  indexOf(value, byteOffset, encoding) {
    return indexOfImpl(this, value, byteOffset, encoding, true);
  }

  lastIndexOf(value, byteOffset, encoding) {
    return indexOfImpl(this, value, byteOffset, encoding, false);
  }

  includes(value, byteOffset, encoding) {
    return this.indexOf(value, byteOffset, encoding) !== -1;
  }

  swap16() {
    return swap(this, 2);
  }

  swap32() {
    return swap(this, 4);
  }

  swap64() {
    return swap(this, 8);
  }

  // The fixed-width readers and writers check the common case (an integer offset with room after it)
  // inline and leave everything else, errors included, to the shared checks.
  readUInt8(offset) {
    if (offset === undefined) offset = 0;
    if ((offset >>> 0) !== offset || offset > this.length - 1) offset = checkOffset(this, offset, 1);
    return this[offset];
  }

  readInt8(offset) {
    if (offset === undefined) offset = 0;
    if ((offset >>> 0) !== offset || offset > this.length - 1) offset = checkOffset(this, offset, 1);
    return (this[offset] << 24) >> 24;
  }

  readUInt16LE(offset) {
    if (offset === undefined) offset = 0;
    if ((offset >>> 0) !== offset || offset > this.length - 2) offset = checkOffset(this, offset, 2);
    return this[offset] | (this[offset + 1] << 8);
  }

  readUInt16BE(offset) {
    if (offset === undefined) offset = 0;
    if ((offset >>> 0) !== offset || offset > this.length - 2) offset = checkOffset(this, offset, 2);
    return (this[offset] << 8) | this[offset + 1];
  }

  readInt16LE(offset) {
    if (offset === undefined) offset = 0;
    if ((offset >>> 0) !== offset || offset > this.length - 2) offset = checkOffset(this, offset, 2);
    return ((this[offset] | (this[offset + 1] << 8)) << 16) >> 16;
  }

  readInt16BE(offset) {
    if (offset === undefined) offset = 0;
    if ((offset >>> 0) !== offset || offset > this.length - 2) offset = checkOffset(this, offset, 2);
    return (((this[offset] << 8) | this[offset + 1]) << 16) >> 16;
  }

  readUInt32LE(offset) {
    if (offset === undefined) offset = 0;
    if ((offset >>> 0) !== offset || offset > this.length - 4) offset = checkOffset(this, offset, 4);
    return (this[offset] | (this[offset + 1] << 8) | (this[offset + 2] << 16) | (this[offset + 3] << 24)) >>> 0;
  }

  readUInt32BE(offset) {
    if (offset === undefined) offset = 0;
    if ((offset >>> 0) !== offset || offset > this.length - 4) offset = checkOffset(this, offset, 4);
    return ((this[offset] << 24) | (this[offset + 1] << 16) | (this[offset + 2] << 8) | this[offset + 3]) >>> 0;
  }

  readInt32LE(offset) {
    if (offset === undefined) offset = 0;
    if ((offset >>> 0) !== offset || offset > this.length - 4) offset = checkOffset(this, offset, 4);
    return this[offset] | (this[offset + 1] << 8) | (this[offset + 2] << 16) | (this[offset + 3] << 24);
  }

  readInt32BE(offset) {
    if (offset === undefined) offset = 0;
    if ((offset >>> 0) !== offset || offset > this.length - 4) offset = checkOffset(this, offset, 4);
    return (this[offset] << 24) | (this[offset + 1] << 16) | (this[offset + 2] << 8) | this[offset + 3];
  }

  readFloatLE(offset) {
    offset = readOffset(this, offset, 4);
    return dataView(this).getFloat32(offset, true);
  }

  readFloatBE(offset) {
    offset = readOffset(this, offset, 4);
    return dataView(this).getFloat32(offset, false);
  }

  readDoubleLE(offset) {
    offset = readOffset(this, offset, 8);
    return dataView(this).getFloat64(offset, true);
  }

  readDoubleBE(offset) {
    offset = readOffset(this, offset, 8);
    return dataView(this).getFloat64(offset, false);
  }

  readBigUInt64LE(offset) {
    offset = readOffset(this, offset, 8);
    return dataView(this).getBigUint64(offset, true);
  }

  readBigUInt64BE(offset) {
    offset = readOffset(this, offset, 8);
    return dataView(this).getBigUint64(offset, false);
  }

  readBigInt64LE(offset) {
    offset = readOffset(this, offset, 8);
    return dataView(this).getBigInt64(offset, true);
  }

  readBigInt64BE(offset) {
    offset = readOffset(this, offset, 8);
    return dataView(this).getBigInt64(offset, false);
  }

  // byteLength is not limited: the bytes are combined by repeated multiply-and-add.
  readUIntBE(offset, byteLength) {
    return readUnsigned(this, offset, byteLength, false);
  }

  readUIntLE(offset, byteLength) {
    return readUnsigned(this, offset, byteLength, true);
  }

  readIntBE(offset, byteLength) {
    checkByteLength(byteLength);
    return readSigned(this, offset, byteLength, false);
  }

  readIntLE(offset, byteLength) {
    checkByteLength(byteLength);
    return readSigned(this, offset, byteLength, true);
  }

  writeUInt8(value, offset) {
    if (offset === undefined) offset = 0;
    value = +value;
    if ((offset >>> 0) !== offset || offset > this.length - 1 || !(value >= 0 && value <= 0xff)) {
      return writeInteger(this, value, offset, 1, 0, 0xff, true);
    }
    this[offset] = value;
    return offset + 1;
  }

  writeInt8(value, offset) {
    if (offset === undefined) offset = 0;
    value = +value;
    if ((offset >>> 0) !== offset || offset > this.length - 1 || !(value >= -0x80 && value <= 0x7f)) {
      return writeInteger(this, value, offset, 1, -0x80, 0x7f, true);
    }
    this[offset] = value;
    return offset + 1;
  }

  writeUInt16LE(value, offset) {
    if (offset === undefined) offset = 0;
    value = +value;
    if ((offset >>> 0) !== offset || offset > this.length - 2 || !(value >= 0 && value <= 0xffff)) {
      return writeInteger(this, value, offset, 2, 0, 0xffff, true);
    }
    this[offset] = value;
    this[offset + 1] = value >>> 8;
    return offset + 2;
  }

  writeUInt16BE(value, offset) {
    if (offset === undefined) offset = 0;
    value = +value;
    if ((offset >>> 0) !== offset || offset > this.length - 2 || !(value >= 0 && value <= 0xffff)) {
      return writeInteger(this, value, offset, 2, 0, 0xffff, false);
    }
    this[offset] = value >>> 8;
    this[offset + 1] = value;
    return offset + 2;
  }

  writeInt16LE(value, offset) {
    if (offset === undefined) offset = 0;
    value = +value;
    if ((offset >>> 0) !== offset || offset > this.length - 2 || !(value >= -0x8000 && value <= 0x7fff)) {
      return writeInteger(this, value, offset, 2, -0x8000, 0x7fff, true);
    }
    this[offset] = value;
    this[offset + 1] = value >>> 8;
    return offset + 2;
  }

  writeInt16BE(value, offset) {
    if (offset === undefined) offset = 0;
    value = +value;
    if ((offset >>> 0) !== offset || offset > this.length - 2 || !(value >= -0x8000 && value <= 0x7fff)) {
      return writeInteger(this, value, offset, 2, -0x8000, 0x7fff, false);
    }
    this[offset] = value >>> 8;
    this[offset + 1] = value;
    return offset + 2;
  }

  writeUInt32LE(value, offset) {
    if (offset === undefined) offset = 0;
    value = +value;
    if ((offset >>> 0) !== offset || offset > this.length - 4 || !(value >= 0 && value <= 0xffffffff)) {
      return writeInteger(this, value, offset, 4, 0, 0xffffffff, true);
    }
    this[offset] = value;
    this[offset + 1] = value >>> 8;
    this[offset + 2] = value >>> 16;
    this[offset + 3] = value >>> 24;
    return offset + 4;
  }

  writeUInt32BE(value, offset) {
    if (offset === undefined) offset = 0;
    value = +value;
    if ((offset >>> 0) !== offset || offset > this.length - 4 || !(value >= 0 && value <= 0xffffffff)) {
      return writeInteger(this, value, offset, 4, 0, 0xffffffff, false);
    }
    this[offset] = value >>> 24;
    this[offset + 1] = value >>> 16;
    this[offset + 2] = value >>> 8;
    this[offset + 3] = value;
    return offset + 4;
  }

  writeInt32LE(value, offset) {
    if (offset === undefined) offset = 0;
    value = +value;
    if ((offset >>> 0) !== offset || offset > this.length - 4 || !(value >= -0x80000000 && value <= 0x7fffffff)) {
      return writeInteger(this, value, offset, 4, -0x80000000, 0x7fffffff, true);
    }
    this[offset] = value;
    this[offset + 1] = value >>> 8;
    this[offset + 2] = value >>> 16;
    this[offset + 3] = value >>> 24;
    return offset + 4;
  }

  writeInt32BE(value, offset) {
    if (offset === undefined) offset = 0;
    value = +value;
    if ((offset >>> 0) !== offset || offset > this.length - 4 || !(value >= -0x80000000 && value <= 0x7fffffff)) {
      return writeInteger(this, value, offset, 4, -0x80000000, 0x7fffffff, false);
    }
    this[offset] = value >>> 24;
    this[offset + 1] = value >>> 16;
    this[offset + 2] = value >>> 8;
    this[offset + 3] = value;
    return offset + 4;
  }

  writeUIntLE(value, offset, byteLength) {
    checkByteLength(byteLength);
    return writeInteger(this, value, offset, byteLength, 0, 2 ** (byteLength * 8) - 1, true);
  }

  writeUIntBE(value, offset, byteLength) {
    checkByteLength(byteLength);
    return writeInteger(this, value, offset, byteLength, 0, 2 ** (byteLength * 8) - 1, false);
  }

  writeIntLE(value, offset, byteLength) {
    checkByteLength(byteLength);
    const limit = 2 ** (byteLength * 8 - 1);
    return writeInteger(this, value, offset, byteLength, -limit, limit - 1, true);
  }

  writeIntBE(value, offset, byteLength) {
    checkByteLength(byteLength);
    const limit = 2 ** (byteLength * 8 - 1);
    return writeInteger(this, value, offset, byteLength, -limit, limit - 1, false);
  }

  // Floats are not range-checked: out-of-range values become infinities, as in Node.
  writeFloatLE(value, offset) {
    value = +value;
    offset = writeOffset(this, offset, 4);
    dataView(this).setFloat32(offset, value, true);
    return offset + 4;
  }

  writeFloatBE(value, offset) {
    value = +value;
    offset = writeOffset(this, offset, 4);
    dataView(this).setFloat32(offset, value, false);
    return offset + 4;
  }

  writeDoubleLE(value, offset) {
    value = +value;
    offset = writeOffset(this, offset, 8);
    dataView(this).setFloat64(offset, value, true);
    return offset + 8;
  }

  writeDoubleBE(value, offset) {
    value = +value;
    offset = writeOffset(this, offset, 8);
    dataView(this).setFloat64(offset, value, false);
    return offset + 8;
  }

  writeBigUInt64LE(value, offset) {
    return writeBig(this, value, offset, false, true);
  }

  writeBigUInt64BE(value, offset) {
    return writeBig(this, value, offset, false, false);
  }

  writeBigInt64LE(value, offset) {
    return writeBig(this, value, offset, true, true);
  }

  writeBigInt64BE(value, offset) {
    return writeBig(this, value, offset, true, false);
  }

  [customInspect](depth, options, inspect) {
    const shown = Math.min(INSPECT_MAX_BYTES, this.length);
    let text = shown > 0 ? op_hex_encode(this.subarray(0, shown)).replace(/(..)(?!$)/g, '$1 ') : '';
    const more = this.length - INSPECT_MAX_BYTES;
    if (more > 0) text += ` ... ${more} more byte${more > 1 ? 's' : ''}`;
    const keys = extraKeys(this);
    if (keys.length > 0) {
      if (typeof inspect !== 'function') inspect = internal.require('util').inspect;
      const pairs = keys.map((key) => `${formatKey(key, inspect)}: ${inspect(this[key], { ...options, depth })}`);
      text += (shown > 0 ? ', ' : '') + pairs.join(', ');
    }
    return `<${this.constructor.name} ${text}>`;
  }
}

let bufferWarned = false;

// Whether the nearest caller outside the built-in modules is a file under node_modules.
function calledFromNodeModules() {
  const lines = String(new Error().stack).split('\n').slice(1);
  for (const line of lines) {
    if (/\((?:node|zelk):|\(native\)|^\s*at (?:node|zelk):/.test(line)) continue;
    return /[\\/]node_modules[\\/]/.test(line);
  }
  return false;
}

function Buffer(arg, encodingOrOffset, length) {
  if (!bufferWarned && !calledFromNodeModules()) {
    bufferWarned = true;
    process.emitWarning('Buffer() is deprecated due to security and usability issues. Please use the ' +
      'Buffer.alloc(), Buffer.allocUnsafe(), or Buffer.from() methods instead.', 'DeprecationWarning', 'DEP0005');
  }
  if (typeof arg === 'number') {
    if (typeof encodingOrOffset === 'string') throw errors().invalidArgType('string', 'of type string', arg);
    return alloc(arg);
  }
  return from(arg, encodingOrOffset, length);
}
Object.setPrototypeOf(Buffer, Uint8Array);
Buffer.prototype = FastBuffer.prototype;
Object.defineProperty(FastBuffer.prototype, 'constructor', { value: Buffer, writable: true, configurable: true });
// Methods that make a new array (subarray, slice, map, filter) reach the constructor through the species,
// which is FastBuffer as in Node, so they never call Buffer() and its deprecation warning.
Object.defineProperty(Buffer, Symbol.species, { get() { return FastBuffer; }, enumerable: false, configurable: true });

Buffer.prototype.toLocaleString = Buffer.prototype.toString;

// Every name with "UInt" also answers to "Uint".
for (const name of Object.getOwnPropertyNames(Buffer.prototype)) {
  if (name.includes('UInt')) {
    Object.defineProperty(Buffer.prototype, name.replace('UInt', 'Uint'),
      Object.getOwnPropertyDescriptor(Buffer.prototype, name));
  }
}

// Node's per-encoding shortcuts (utf8Write, latin1Slice, hexSlice, ...): undocumented, but packages that
// encode strings into buffers call them directly.
for (const [prefix, encoding] of [['ascii', 'ascii'], ['base64', 'base64'], ['base64url', 'base64url'],
  ['hex', 'hex'], ['latin1', 'latin1'], ['ucs2', 'utf16le'], ['utf8', 'utf8']]) {
  const methods = {
    [`${prefix}Slice`](start, end) {
      return this.toString(encoding, start, end);
    },
    [`${prefix}Write`](string, offset, length) {
      return this.write(string, offset === undefined ? 0 : offset, length, encoding);
    },
  };
  for (const name of Object.keys(methods)) {
    Object.defineProperty(Buffer.prototype, name, { value: methods[name], writable: true, configurable: true });
  }
}

// Enumerable like every other static, as in Node: packages build their own Buffer by copying the
// enumerable statics (safer-buffer, under iconv-lite) and fall back to calling Buffer() without new when
// `from` is missing.
Buffer.from = from;
Buffer.of = of;
Buffer.alloc = alloc;
Buffer.allocUnsafe = allocUnsafe;
Buffer.allocUnsafeSlow = allocUnsafe;
Buffer.isBuffer = isBuffer;
Buffer.isEncoding = isEncoding;
Buffer.byteLength = byteLength;
Buffer.compare = compare;
Buffer.concat = concat;
Buffer.poolSize = 8192;

function invalidCharacter(message = 'Invalid character') {
  const err = new Error(message);
  err.name = 'InvalidCharacterError';
  return err;
}

// The forgiving base64 decode of the web platform: "=" is accepted only as one or two padding characters
// of a text whose length is a multiple of four.
function atob(input) {
  if (arguments.length === 0) throw errors().codeError(TypeError, 'ERR_MISSING_ARGS', 'The "input" argument must be specified');
  let text = String(input).replace(/[\t\n\f\r ]/g, '');
  if (text.length % 4 === 0) text = text.replace(/==?$/, '');
  if (/[^A-Za-z0-9+/]/.test(text)) throw invalidCharacter();
  if (text.length % 4 === 1) throw invalidCharacter('The string to be decoded is not correctly encoded.');
  return op_latin1_decode(op_base64_decode(text), false);
}

function btoa(input) {
  if (arguments.length === 0) throw errors().codeError(TypeError, 'ERR_MISSING_ARGS', 'The "input" argument must be specified');
  const text = String(input);
  if (/[^\x00-\xff]/.test(text)) throw invalidCharacter();
  return op_base64_encode(op_latin1_encode(text), false);
}

// A view of the bytes of any ArrayBuffer or view, or undefined.
function bytesOf(value) {
  if (isUint8Array(value)) return value;
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (isAnyArrayBuffer(value)) return new Uint8Array(value);
  return undefined;
}

function isUtf8(input) {
  const bytes = bytesOf(input);
  if (bytes === undefined) {
    throw errors().invalidArgType('input', 'an instance of ArrayBuffer, Buffer, or TypedArray', input);
  }
  try {
    op_utf8_decode(bytes, true);
    return true;
  } catch {
    return false;
  }
}

function isAscii(input) {
  const bytes = bytesOf(input);
  if (bytes === undefined) {
    throw errors().invalidArgType('input', 'an instance of ArrayBuffer, Buffer, or TypedArray', input);
  }
  for (let i = 0; i < bytes.length; i += WINDOW) {
    if (!op_bytes_is_ascii(bytes.subarray(i, i + WINDOW))) return false;
  }
  return true;
}

function transcode(source, fromEncoding, toEncoding) {
  const fromName = normalizeEncoding(fromEncoding);
  const toName = normalizeEncoding(toEncoding);
  if (fromName === undefined || toName === undefined) {
    // The same error as Node's, whose converter is asked for the unknown encoding.
    const err = new Error('Unable to transcode Buffer [U_ILLEGAL_ARGUMENT_ERROR]');
    err.code = 'U_ILLEGAL_ARGUMENT_ERROR';
    err.errno = 1;
    throw err;
  }
  let text = decode(source, fromName);
  // A character the target cannot hold becomes "?", as the converter does.
  if (toName === 'latin1') text = text.replace(/[^\x00-\xff]/gu, '?');
  else if (toName === 'ascii') text = text.replace(/[^\x00-\x7f]/gu, '?');
  return asBuffer(encode(text, toName));
}

internal.asBuffer = asBuffer;
internal.encodeString = (string, encoding) => encode(string, checkEncoding(encoding));
internal.decodeBytes = (bytes, encoding) => decode(bytes, checkEncoding(encoding));

module.exports = {
  Buffer,
  SlowBuffer: allocUnsafe,
  transcode,
  isUtf8,
  isAscii,
  kMaxLength,
  kStringMaxLength,
  btoa,
  atob,
  constants: { MAX_LENGTH: kMaxLength, MAX_STRING_LENGTH: kStringMaxLength },
  INSPECT_MAX_BYTES,
  get Blob() {
    return globalThis.Blob;
  },
  // No object URLs are ever made, so none resolves.
  resolveObjectURL(id) {
    return undefined;
  },
  get File() {
    return globalThis.File;
  },
};
