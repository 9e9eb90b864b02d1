'use strict';
// The "crypto" module: Node's hashing, key-derivation, symmetric-cipher and random-value interface over
// libcrypto (op_hash, op_hmac, op_pbkdf2, op_scrypt, op_cipher_*, op_random_bytes), and the small Web Crypto
// object that is also the global `crypto`. There are no signatures or key objects.

const {
  op_hash, op_hmac, op_random_bytes, op_pbkdf2, op_pbkdf2_async, op_scrypt, op_scrypt_async,
  op_cipher_new, op_cipher_update, op_cipher_final, op_cipher_ctrl,
} = internal.ops;
const { codeError, invalidArgType, outOfRange, validateFunction, validateString } = internal.errors;

// Node's list of digest names; getHashes() keeps those this libcrypto computes.
const kHashNames = ['RSA-MD5', 'RSA-RIPEMD160', 'RSA-SHA1', 'RSA-SHA1-2', 'RSA-SHA224', 'RSA-SHA256', 'RSA-SHA3-224',
  'RSA-SHA3-256', 'RSA-SHA3-384', 'RSA-SHA3-512', 'RSA-SHA384', 'RSA-SHA512', 'RSA-SHA512/224', 'RSA-SHA512/256',
  'RSA-SM3', 'blake2b512', 'blake2s256', 'id-rsassa-pkcs1-v1_5-with-sha3-224', 'id-rsassa-pkcs1-v1_5-with-sha3-256',
  'id-rsassa-pkcs1-v1_5-with-sha3-384', 'id-rsassa-pkcs1-v1_5-with-sha3-512', 'md5', 'md5-sha1',
  'md5WithRSAEncryption', 'ripemd', 'ripemd160', 'ripemd160WithRSA', 'rmd160', 'sha1', 'sha1WithRSAEncryption',
  'sha224', 'sha224WithRSAEncryption', 'sha256', 'sha256WithRSAEncryption', 'sha3-224', 'sha3-256', 'sha3-384',
  'sha3-512', 'sha384', 'sha384WithRSAEncryption', 'sha512', 'sha512-224', 'sha512-224WithRSAEncryption',
  'sha512-256', 'sha512-256WithRSAEncryption', 'sha512WithRSAEncryption', 'shake128', 'shake256', 'sm3',
  'sm3WithRSAEncryption', 'ssl3-md5', 'ssl3-sha1'];
let hashes = null;
const kDataType = 'of type string or an instance of Buffer, TypedArray, or DataView';
const kEmpty = new Uint8Array(0);
const kMaxRandomBytes = 2147483647;
const kMaxEntropy = 65536;
const k48 = 2 ** 48;

function normalizeName(alg) {
  const name = String(alg).toLowerCase();
  return name.startsWith('sha-') ? 'sha' + name.slice(4) : name;
}

// Data to hash: a string (in a known encoding, else UTF-8, as Node does) or a view; not a bare ArrayBuffer.
function toBytes(data, encoding, name = 'data') {
  if (typeof data === 'string') {
    return internal.encodeString(data, Buffer.isEncoding(encoding) ? encoding : 'utf8');
  }
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  throw invalidArgType(name, kDataType, data);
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
  return encoding === undefined || encoding === 'buffer' ? buf : buf.toString(encoding);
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
    if (this._done) throw hashFinalized();
    const h = new Hash(this._alg);
    h._chunks = this._chunks.slice();
    return h;
  }
}

class Hmac {
  constructor(alg, key) {
    internal.errors.validateString(alg, 'hmac');
    this._alg = normalizeName(alg);
    this._key = (keyFns.secretBytes(key) ?? cipherBytes(key, 'key', kKeyType)).slice();
    this._chunks = [];
    this._done = false;
    // An unknown digest is refused here, as in Node, not at the first digest().
    try {
      op_hmac(this._alg, this._key, kEmpty);
    } catch {
      throw codeError(TypeError, 'ERR_CRYPTO_INVALID_DIGEST', `Invalid digest: ${alg}`);
    }
  }

  update(data, encoding) {
    if (this._done) throw hashFinalized();
    this._chunks.push(chunkOf(data, encoding));
    return this;
  }

  // Like Node, a second digest() gives an empty result.
  digest(encoding) {
    if (this._done) return output(kEmpty, encoding);
    this._done = true;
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
  return output(op_hash(normalizeName(alg), toBytes(data, undefined, 'input')), encoding);
}

function getHashes() {
  if (hashes === null) {
    hashes = kHashNames.filter((name) => {
      try {
        op_hash(normalizeName(name), kEmpty);
        return true;
      } catch {
        return false;
      }
    });
  }
  return hashes.slice();
}

function randomBytes(size, cb) {
  if (typeof size !== 'number') throw invalidArgType('size', 'of type number', size);
  if (!(size >= 0 && size <= kMaxRandomBytes)) {
    throw outOfRange('size', `>= 0 && <= ${kMaxRandomBytes}`, size);
  }
  const buf = internal.asBuffer(op_random_bytes(size));
  if (typeof cb === 'function') {
    // Like Node's, whose bytes come from its thread pool: after this turn's ticks.
    setImmediate(cb, null, buf);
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

function randomFill(buf, offset, size, cb) {
  if (typeof offset === 'function') {
    cb = offset;
    offset = 0;
    size = undefined;
  } else if (typeof size === 'function') {
    cb = size;
    size = undefined;
  }
  validateFunction(cb, 'callback');
  randomFillSync(buf, offset === undefined ? 0 : offset, size);
  setImmediate(cb, null, buf);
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
    process.nextTick(cb, undefined, value);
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
    throw domException(`The requested length exceeds ${kMaxEntropy.toLocaleString('en-US')} bytes`, 'QuotaExceededError');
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

// Web Crypto's subtle interface lives in its own module, loaded with this one.
const { subtle, CryptoKey } = require('_webcrypto');
// KeyObject and the asymmetric-key functions.
const keyFns = require('_keys');

const kBinaryType = 'of type string or an instance of ArrayBuffer, Buffer, TypedArray, or DataView';
const kMaxInt = 2147483647;

function binaryArg(value, name) {
  if (typeof value === 'string') return internal.encodeString(value, 'utf8');
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength).slice();
  if (isAnyArrayBuffer(value)) return new Uint8Array(value).slice();
  throw invalidArgType(name, kBinaryType, value);
}

function intArg(value, name, min, max = kMaxInt) {
  internal.errors.validateNumber(value, name);
  if (!Number.isInteger(value)) throw outOfRange(name, 'an integer', value);
  if (value < min || value > max) throw outOfRange(name, `>= ${min} && <= ${max}`, value);
  return value;
}

// Derivation runs on the worker pool for the callback forms; its result is delivered as a Buffer.
function derive(sync, async, args, cb) {
  if (cb === undefined) return internal.asBuffer(sync(...args));
  async(...args).then((bytes) => cb(null, internal.asBuffer(bytes)), (err) => cb(err));
  return undefined;
}

function pbkdf2Args(password, salt, iterations, keylen, digest) {
  password = binaryArg(password, 'password');
  salt = binaryArg(salt, 'salt');
  iterations = intArg(iterations, 'iterations', 1);
  keylen = intArg(keylen, 'keylen', 0);
  validateString(digest, 'digest');
  // An unknown digest is reported at the call, for the callback form too.
  op_pbkdf2(kEmpty, kEmpty, 1, 0, digest);
  return [password, salt, iterations, keylen, digest];
}

function pbkdf2(password, salt, iterations, keylen, digest, callback) {
  if (typeof digest === 'function') {
    callback = digest;
    digest = undefined;
  }
  const args = pbkdf2Args(password, salt, iterations, keylen, digest);
  validateFunction(callback, 'callback');
  derive(op_pbkdf2, op_pbkdf2_async, args, callback);
}

function pbkdf2Sync(password, salt, iterations, keylen, digest) {
  return derive(op_pbkdf2, op_pbkdf2_async, pbkdf2Args(password, salt, iterations, keylen, digest));
}

const kScryptDefaults = { N: 16384, r: 8, p: 1, maxmem: 32 << 20 };

function scryptParams(options) {
  let { N, r, p, maxmem } = kScryptDefaults;
  if (options && options !== kScryptDefaults) {
    const pick = (a, b) => {
      const has = (k) => options[k] !== undefined;
      if (has(a) && has(b)) {
        throw codeError(Error, 'ERR_CRYPTO_SCRYPT_INVALID_PARAMETER', 'Invalid scrypt parameter');
      }
      if (has(a)) return [options[a], a];
      if (has(b)) return [options[b], b];
      return null;
    };
    const take = (pair, fallback) => {
      if (pair === null) return fallback;
      const v = intArg(pair[0], pair[1], 0, 4294967295);
      return v === 0 ? fallback : v;
    };
    N = take(pick('N', 'cost'), N);
    r = take(pick('r', 'blockSize'), r);
    p = take(pick('p', 'parallelization'), p);
    if (options.maxmem !== undefined) maxmem = intArg(options.maxmem, 'maxmem', 0, Number.MAX_SAFE_INTEGER) || maxmem;
  }
  // N must be a power of two above 1; libcrypto would say so less clearly.
  if (N < 2 || (N & (N - 1)) !== 0) {
    throw codeError(RangeError, 'ERR_CRYPTO_INVALID_SCRYPT_PARAMS', 'Invalid scrypt params');
  }
  return [N, r, p, maxmem];
}

function scryptArgs(password, salt, keylen, options) {
  password = binaryArg(password, 'password');
  salt = binaryArg(salt, 'salt');
  keylen = intArg(keylen, 'keylen', 0);
  return [password, salt, keylen, ...scryptParams(options)];
}

function scrypt(password, salt, keylen, options, callback) {
  if (typeof options === 'function') {
    callback = options;
    options = undefined;
  }
  const args = scryptArgs(password, salt, keylen, options);
  validateFunction(callback, 'callback');
  derive(op_scrypt, op_scrypt_async, args, callback);
}

function scryptSync(password, salt, keylen, options) {
  return derive(op_scrypt, op_scrypt_async, scryptArgs(password, salt, keylen, options));
}

// Node's names of the ciphers offered here; getCiphers() keeps those this libcrypto has.
const kCipherNames = [];
for (const bits of [128, 192, 256]) {
  for (const mode of ['cbc', 'ctr', 'ecb', 'gcm']) kCipherNames.push(`aes-${bits}-${mode}`);
}
kCipherNames.sort();
let ciphers = null;

function getCiphers() {
  if (ciphers === null) {
    ciphers = kCipherNames.filter((name) => {
      const bits = Number(name.slice(4, 7)) / 8;
      try {
        const id = op_cipher_new(name, new Uint8Array(bits), name.endsWith('ecb') ? undefined : new Uint8Array(name.endsWith('gcm') ? 12 : 16), false);
        op_cipher_ctrl(id, 'free');
        return true;
      } catch {
        return false;
      }
    });
  }
  return ciphers.slice();
}

const kKeyType = 'of type string or an instance of ArrayBuffer, Buffer, TypedArray, DataView, KeyObject, or CryptoKey';
const kIvType = 'of type string or an instance of ArrayBuffer, Buffer, TypedArray, or DataView';

function cipherBytes(value, name, expected, encoding) {
  const secret = name === 'key' ? keyFns.secretBytes(value) : undefined;
  if (secret !== undefined) return secret;
  if (typeof value === 'string') return internal.encodeString(value, encoding === undefined ? 'utf8' : encoding);
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (isAnyArrayBuffer(value)) return new Uint8Array(value);
  throw invalidArgType(name, expected, value);
}

const kAuthTagLengths = [4, 8, 12, 13, 14, 15, 16];

// A cipher dropped before final() gives its libcrypto context back when it is collected.
const cipherContexts = typeof FinalizationRegistry === 'function' ? new FinalizationRegistry((id) => {
  try {
    op_cipher_ctrl(id, 'free');
  } catch {}
}) : null;

// Cipheriv and Decipheriv share this base: one libcrypto context per object, freed by final().
class CipherBase {
  constructor(cipher, key, iv, options, decrypt) {
    validateString(cipher, 'cipher');
    const keyBytes = cipherBytes(key, 'key', kKeyType);
    const ivBytes = iv === null ? undefined : cipherBytes(iv, 'iv', kIvType);
    const aead = /-(gcm|ccm|ocb)$/i.test(cipher) || /poly1305$/i.test(cipher);
    let tagLength = 16;
    if (aead && options && options.authTagLength !== undefined) {
      tagLength = options.authTagLength;
      this._tagLengthSet = true;
      if (!kAuthTagLengths.includes(tagLength)) {
        throw codeError(TypeError, 'ERR_CRYPTO_INVALID_AUTH_TAG', `Invalid authentication tag length: ${tagLength}`);
      }
    }
    this._id = op_cipher_new(cipher, keyBytes, ivBytes, decrypt);
    this._token = {};
    cipherContexts?.register(this, this._id, this._token);
    this._aead = aead;
    this._tagLength = tagLength;
    this._decoder = null;
    this._done = false;
    this._tag = null;
  }

  _out(bytes, encoding) {
    const buf = internal.asBuffer(bytes);
    if (encoding === undefined || encoding === 'buffer') return buf;
    if (this._decoder === null || this._decoder.encoding !== encoding) {
      const { StringDecoder } = internal.require('string_decoder');
      this._decoder = new StringDecoder(encoding);
      this._decoder.encoding = encoding;
    }
    return this._decoder.write(buf);
  }

  update(data, inputEncoding, outputEncoding) {
    if (this._done) throw new Error('Trying to add data in unsupported state');
    const bytes = cipherBytes(data, 'data', kDataType, inputEncoding);
    return this._out(op_cipher_update(this._id, bytes), outputEncoding);
  }

  final(outputEncoding) {
    if (this._done) throw codeError(Error, 'ERR_CRYPTO_INVALID_STATE', 'Invalid state');
    this._done = true;
    let bytes;
    try {
      bytes = op_cipher_final(this._id);
      if (this._aead && !this._decrypt) this._tag = internal.asBuffer(op_cipher_ctrl(this._id, 'get_tag', this._tagLength));
    } finally {
      cipherContexts?.unregister(this._token);
      op_cipher_ctrl(this._id, 'free');
    }
    const out = this._out(bytes, outputEncoding);
    if (this._decoder !== null && typeof out === 'string') return out + this._decoder.end();
    return out;
  }

  setAutoPadding(ap = true) {
    if (this._done) throw codeError(Error, 'ERR_CRYPTO_INVALID_STATE', 'Invalid state for operation setAutoPadding');
    op_cipher_ctrl(this._id, 'padding', !!ap);
    return this;
  }

  setAAD(aad, options) {
    if (this._done || !this._aead) throw codeError(Error, 'ERR_CRYPTO_INVALID_STATE', 'Invalid state for operation setAAD');
    op_cipher_ctrl(this._id, 'aad', cipherBytes(aad, 'buffer', kIvType, options?.encoding));
    return this;
  }
}

class Cipheriv extends CipherBase {
  constructor(cipher, key, iv, options) {
    super(cipher, key, iv, options, false);
    this._decrypt = false;
  }

  getAuthTag() {
    if (this._tag === null) throw codeError(Error, 'ERR_CRYPTO_INVALID_STATE', 'Invalid state for operation getAuthTag');
    return this._tag;
  }
}

class Decipheriv extends CipherBase {
  constructor(cipher, key, iv, options) {
    super(cipher, key, iv, options, true);
    this._decrypt = true;
  }

  setAuthTag(tag, encoding) {
    const bytes = cipherBytes(tag, 'buffer', kIvType, encoding);
    if (this._done || !this._aead || this._tagSet) {
      throw codeError(Error, 'ERR_CRYPTO_INVALID_STATE', 'Invalid state for operation setAuthTag');
    }
    const n = bytes.byteLength;
    if (!kAuthTagLengths.includes(n) || (this._tagLengthSet && n !== this._tagLength)) {
      throw codeError(TypeError, 'ERR_CRYPTO_INVALID_AUTH_TAG', `Invalid authentication tag length: ${n}`);
    }
    op_cipher_ctrl(this._id, 'set_tag', bytes);
    this._tagSet = true;
    return this;
  }
}

function createCipheriv(cipher, key, iv, options) {
  return new Cipheriv(cipher, key, iv, options);
}

function createDecipheriv(cipher, key, iv, options) {
  return new Decipheriv(cipher, key, iv, options);
}

// globalThis.crypto: its methods live on the prototype, as in Node (no own enumerable keys).
class Crypto {
  get subtle() {
    return subtle;
  }

  getRandomValues(array) {
    return getRandomValues(array);
  }

  randomUUID() {
    return randomUUID();
  }
}
Object.defineProperty(Crypto.prototype, Symbol.toStringTag, { value: 'Crypto', configurable: true });
const webcrypto = new Crypto();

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
  pbkdf2,
  pbkdf2Sync,
  scrypt,
  scryptSync,
  randomFill,
  getCiphers,
  createCipheriv,
  createDecipheriv,
  Cipheriv,
  Decipheriv,
  KeyObject: keyFns.KeyObject,
  createSecretKey: keyFns.createSecretKey,
  createPublicKey: keyFns.createPublicKey,
  createPrivateKey: keyFns.createPrivateKey,
  generateKeyPair: keyFns.generateKeyPair,
  generateKeyPairSync: keyFns.generateKeyPairSync,
  sign: keyFns.sign,
  verify: keyFns.verify,
  publicEncrypt: keyFns.publicEncrypt,
  privateDecrypt: keyFns.privateDecrypt,
  diffieHellman: keyFns.diffieHellman,
  Sign: keyFns.Sign,
  Verify: keyFns.Verify,
  createSign: keyFns.createSign,
  createVerify: keyFns.createVerify,
  constants: require('_constants').crypto,
};
