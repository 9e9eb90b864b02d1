'use strict';
// The "crypto" module: Node's hashing and random-value interface over op_hash, op_hmac and
// op_random_bytes, and the small Web Crypto object that is also the global `crypto`. There are no
// ciphers, signatures or key objects.

const { op_hash, op_hmac, op_random_bytes } = internal.ops;
const { codeError, invalidArgType, outOfRange } = internal.errors;

const kHashes = ['md5', 'sha1', 'sha256', 'sha384', 'sha512'];
const kDataType = 'of type string or an instance of Buffer, TypedArray, or DataView';
const kEmpty = new Uint8Array(0);
const kMaxRandomBytes = 2147483647;
const kMaxEntropy = 65536;
const k48 = 2 ** 48;

function normalizeName(alg) {
  const name = String(alg).toLowerCase();
  return name.startsWith('sha-') ? 'sha' + name.slice(4) : name;
}

function toBytes(data, encoding) {
  if (typeof data === 'string') return internal.encodeString(data, encoding === undefined ? 'utf8' : encoding);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  throw invalidArgType('data', kDataType, data);
}

// A chunk given to update is copied: a caller that reuses one buffer for every read (the usual way of
// hashing a file piece by piece) must still get the digest of what it passed in.
function chunkOf(data, encoding) {
  const bytes = toBytes(data, encoding);
  return typeof data === 'string' ? bytes : bytes.slice();
}

function join(chunks) {
  if (chunks.length === 0) return kEmpty;
  if (chunks.length === 1) return chunks[0];
  let total = 0;
  for (const c of chunks) total += c.byteLength;
  const out = new Uint8Array(total);
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.byteLength;
  }
  return out;
}

function output(bytes, encoding) {
  const buf = internal.asBuffer(bytes);
  return encoding === undefined ? buf : buf.toString(encoding);
}

function hashFinalized() {
  return codeError(Error, 'ERR_CRYPTO_HASH_FINALIZED', 'Digest already called');
}

class Hash {
  constructor(alg) {
    this._alg = normalizeName(alg);
    this._chunks = [];
    this._done = false;
    op_hash(this._alg, kEmpty);
  }

  update(data, encoding) {
    if (this._done) throw hashFinalized();
    this._chunks.push(chunkOf(data, encoding));
    return this;
  }

  digest(encoding) {
    if (this._done) throw hashFinalized();
    this._done = true;
    return output(op_hash(this._alg, join(this._chunks)), encoding);
  }

  copy() {
    const h = new Hash(this._alg);
    h._chunks = this._chunks.slice();
    return h;
  }
}

class Hmac {
  constructor(alg, key) {
    this._alg = normalizeName(alg);
    this._key = toBytes(key).slice();
    this._chunks = [];
  }

  update(data, encoding) {
    this._chunks.push(chunkOf(data, encoding));
    return this;
  }

  digest(encoding) {
    return output(op_hmac(this._alg, this._key, join(this._chunks)), encoding);
  }
}

function createHash(alg) {
  return new Hash(alg);
}

function createHmac(alg, key) {
  return new Hmac(alg, key);
}

function hash(alg, data, encoding = 'hex') {
  return output(op_hash(normalizeName(alg), toBytes(data)), encoding);
}

function getHashes() {
  return kHashes.slice();
}

function randomBytes(size, cb) {
  if (typeof size !== 'number' || !(size >= 0 && size <= kMaxRandomBytes)) {
    throw outOfRange('size', `>= 0 && <= ${kMaxRandomBytes}`, size);
  }
  const buf = internal.asBuffer(op_random_bytes(size));
  if (typeof cb === 'function') {
    process.nextTick(cb, null, buf);
    return undefined;
  }
  return buf;
}

function isAnyArrayBuffer(value) {
  return value instanceof ArrayBuffer ||
    (typeof SharedArrayBuffer === 'function' && value instanceof SharedArrayBuffer);
}

// Offsets and sizes count elements of the view; the bounds are checked before any byte is generated.
function assertOffset(offset, elementSize, length) {
  internal.errors.validateNumber(offset, 'offset');
  offset *= elementSize;
  const max = Math.min(length, kMaxRandomBytes);
  if (Number.isNaN(offset) || offset > max || offset < 0) throw outOfRange('offset', `>= 0 && <= ${max}`, offset);
  return offset >>> 0;
}

function assertSize(size, elementSize, offset, length) {
  internal.errors.validateNumber(size, 'size');
  size *= elementSize;
  if (Number.isNaN(size) || size > kMaxRandomBytes || size < 0) {
    throw outOfRange('size', `>= 0 && <= ${kMaxRandomBytes}`, size);
  }
  if (size + offset > length) throw outOfRange('size + offset', `<= ${length}`, size + offset);
  return size >>> 0;
}

function randomFillSync(buf, offset = 0, size) {
  const isView = ArrayBuffer.isView(buf);
  if (!isView && !isAnyArrayBuffer(buf)) throw invalidArgType('buf', 'an instance of ArrayBuffer or ArrayBufferView', buf);
  const elementSize = buf.BYTES_PER_ELEMENT || 1;
  offset = assertOffset(offset, elementSize, buf.byteLength);
  size = size === undefined ? buf.byteLength - offset : assertSize(size, elementSize, offset, buf.byteLength);
  if (size === 0) return buf;
  // The target is a byte view over the caller's own memory (shared memory included), never a copy.
  const target = isView ? new Uint8Array(buf.buffer, buf.byteOffset + offset, size) : new Uint8Array(buf, offset, size);
  target.set(op_random_bytes(size));
  return buf;
}

// Random bytes for UUIDs come from a pool filled 128 UUIDs at a time, as Node does: one op call per UUID
// would cost more than the formatting.
let uuidPool = null;
let uuidAt = 0;
const kHexByte = Array.from({ length: 256 }, (_, i) => (i < 16 ? '0' : '') + i.toString(16));

function randomUUID() {
  if (uuidPool === null || uuidAt === uuidPool.length) {
    uuidPool = op_random_bytes(16 * 128);
    uuidAt = 0;
  }
  const b = uuidPool;
  const i = uuidAt;
  uuidAt += 16;
  const h = (k) => kHexByte[b[i + k]];
  return h(0) + h(1) + h(2) + h(3) + '-' + h(4) + h(5) + '-' + kHexByte[(b[i + 6] & 0x0f) | 0x40] + h(7) + '-' +
    kHexByte[(b[i + 8] & 0x3f) | 0x80] + h(9) + '-' + h(10) + h(11) + h(12) + h(13) + h(14) + h(15);
}

function randomInt(min, max, cb) {
  if (max === undefined || typeof max === 'function') {
    cb = max;
    max = min;
    min = 0;
  }
  // Non-integers would give fractional results, and a range above 2^48 - 1 could never be drawn from 48
  // random bits (the loop below would not end): both are refused as Node refuses them.
  if (!Number.isSafeInteger(min)) throw invalidArgType('min', 'a safe integer', min);
  if (!Number.isSafeInteger(max)) throw invalidArgType('max', 'a safe integer', max);
  const range = max - min;
  if (!(range > 0)) throw outOfRange('max', `greater than the value of "min" (${min})`, max);
  if (range > k48 - 1) throw outOfRange('max - min', `<= ${k48 - 1}`, range);
  const limit = k48 - (k48 % range);
  let value;
  for (;;) {
    const b = op_random_bytes(6);
    const n = ((b[0] * 256 + b[1]) * 256 + b[2]) * 2 ** 24 + ((b[3] << 16) | (b[4] << 8) | b[5]);
    if (n < limit) {
      value = min + (n % range);
      break;
    }
  }
  if (typeof cb === 'function') {
    process.nextTick(cb, null, value);
    return undefined;
  }
  return value;
}

function domException(message, name) {
  const { DOMException } = internal.require('_web');
  return new DOMException(message, name);
}

function getRandomValues(array) {
  if (!ArrayBuffer.isView(array) || array instanceof Float32Array || array instanceof Float64Array ||
      array instanceof DataView) {
    throw domException('The data argument must be an integer-type TypedArray', 'TypeMismatchError');
  }
  if (array.byteLength > kMaxEntropy) {
    throw domException(`The ArrayBufferView's byte length (${array.byteLength}) exceeds the number of bytes of ` +
                       `entropy available via this API (${kMaxEntropy})`, 'QuotaExceededError');
  }
  new Uint8Array(array.buffer, array.byteOffset, array.byteLength).set(op_random_bytes(array.byteLength));
  return array;
}

// Only binary inputs of equal byte length compare: strings and other values are refused rather than compared
// as "empty".
function timingSafeEqual(a, b) {
  const binary = (value) => ArrayBuffer.isView(value) || isAnyArrayBuffer(value);
  const expected = 'an instance of ArrayBuffer, Buffer, TypedArray, or DataView.';
  for (const [value, name] of [[a, 'buf1'], [b, 'buf2']]) {
    if (!binary(value)) {
      throw codeError(TypeError, 'ERR_INVALID_ARG_TYPE', `The "${name}" argument must be ${expected}`);
    }
  }
  if (a.byteLength !== b.byteLength) {
    throw codeError(RangeError, 'ERR_CRYPTO_TIMING_SAFE_EQUAL_LENGTH', 'Input buffers must have the same byte length');
  }
  const bytes = (v) => (ArrayBuffer.isView(v) ? new Uint8Array(v.buffer, v.byteOffset, v.byteLength) : new Uint8Array(v));
  const x = bytes(a);
  const y = bytes(b);
  let diff = 0;
  for (let i = 0; i < x.length; i++) diff |= x[i] ^ y[i];
  return diff === 0;
}

const subtle = {
  async digest(alg, data) {
    const name = normalizeName(typeof alg === 'string' ? alg : alg?.name);
    const digest = op_hash(name, toBytes(data));
    return digest.buffer.byteLength === digest.byteLength ? digest.buffer
      : digest.buffer.slice(digest.byteOffset, digest.byteOffset + digest.byteLength);
  },
};

// Ciphers, signatures, key objects and key derivation are not offered; their names exist so that a program
// that reaches for them learns why at the call.
function notSupported(name) {
  return function unsupported() {
    throw codeError(Error, 'ERR_NOT_SUPPORTED', `crypto.${name} is not supported by Zelk yet; use createHash, ` +
                    'createHmac or the random-value functions');
  };
}

const kUnsupported = ['createCipheriv', 'createDecipheriv', 'createSign', 'createVerify', 'sign', 'verify',
  'createPublicKey', 'createPrivateKey', 'createSecretKey', 'generateKeyPair', 'generateKeyPairSync',
  'pbkdf2', 'pbkdf2Sync', 'scrypt', 'scryptSync', 'hkdf', 'hkdfSync', 'createDiffieHellman', 'createECDH'];

const webcrypto = { getRandomValues, randomUUID, subtle };
Object.defineProperty(webcrypto, Symbol.toStringTag, { value: 'Crypto', configurable: true });

module.exports = {
  createHash,
  createHmac,
  hash,
  getHashes,
  randomBytes,
  randomFillSync,
  randomUUID,
  randomInt,
  getRandomValues,
  timingSafeEqual,
  webcrypto,
  subtle,
  Hash,
  Hmac,
  ...Object.fromEntries(kUnsupported.map((name) => [name, notSupported(name)])),
};
