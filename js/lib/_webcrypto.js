'use strict';
// crypto.subtle on libcrypto: HMAC, AES-GCM, AES-CBC, AES-CTR, AES-KW (key wrapping), ECDSA and ECDH (P-256,
// P-384, P-521), RSASSA-PKCS1-v1_5, RSA-PSS, RSA-OAEP, Ed25519,
// PBKDF2 and HKDF, with the raw, spki, pkcs8 and jwk key formats and failures as the DOMExceptions that
// Node gives. Asymmetric keys are held as DER (PKCS#8 or SubjectPublicKeyInfo) and handed to the native
// ops; the raw and JWK forms are converted here with a small DER reader and writer.

const {
  op_hash, op_hmac, op_random_bytes, op_pbkdf2, op_pkey_generate, op_pkey_parse, op_pkey_sign, op_pkey_verify,
  op_hkdf, op_pkey_oaep, op_pkey_derive,
} = internal.ops;

const kInspect = Symbol.for('nodejs.util.inspect.custom');
const kCreate = Symbol('create');
const slots = new WeakMap();  // CryptoKey -> { bytes (secret) | der, ... }

function dom(message, name) {
  return new DOMException(message, name);
}

// ---- algorithm names ----

const kAes = ['AES-GCM', 'AES-CBC', 'AES-CTR', 'AES-KW'];
const kRsa = ['RSASSA-PKCS1-v1_5', 'RSA-PSS', 'RSA-OAEP'];
const kNames = ['HMAC', ...kAes, 'ECDSA', 'ECDH', ...kRsa, 'Ed25519', 'PBKDF2', 'HKDF',
  'SHA-1', 'SHA-256', 'SHA-384', 'SHA-512'];
const kByLower = new Map(kNames.map((n) => [n.toLowerCase(), n]));
const kHashes = ['SHA-1', 'SHA-256', 'SHA-384', 'SHA-512'];
const kSupports = {
  generateKey: ['HMAC', ...kAes, 'ECDSA', 'ECDH', ...kRsa, 'Ed25519'],
  importKey: ['HMAC', ...kAes, 'ECDSA', 'ECDH', ...kRsa, 'Ed25519', 'PBKDF2', 'HKDF'],
  sign: ['HMAC', 'ECDSA', 'RSASSA-PKCS1-v1_5', 'RSA-PSS', 'Ed25519'],
  verify: ['HMAC', 'ECDSA', 'RSASSA-PKCS1-v1_5', 'RSA-PSS', 'Ed25519'],
  encrypt: ['AES-GCM', 'AES-CBC', 'AES-CTR', 'RSA-OAEP'],
  decrypt: ['AES-GCM', 'AES-CBC', 'AES-CTR', 'RSA-OAEP'],
  wrapKey: [...kAes, 'RSA-OAEP'],
  unwrapKey: [...kAes, 'RSA-OAEP'],
  deriveBits: ['PBKDF2', 'HKDF', 'ECDH'],
  digest: kHashes,
  get: ['HMAC', ...kAes],
};

function normalize(alg, op) {
  if (typeof alg === 'string') alg = { name: alg };
  if (alg === null || typeof alg !== 'object') {
    throw dom('Algorithm: Not an object', 'NotSupportedError');
  }
  if (typeof alg.name !== 'string') {
    throw dom('Algorithm: name: Missing or not a string', 'NotSupportedError');
  }
  const name = kByLower.get(alg.name.toLowerCase());
  if (name === undefined || !kSupports[op].includes(name)) throw dom('Unrecognized algorithm name', 'NotSupportedError');
  const out = { ...alg, name };
  if (out.hash !== undefined) out.hash = { name: normalize(out.hash, 'digest').name };
  return out;
}

function opsHash(name) {
  return name.toLowerCase().replace('-', '');
}

function blockBits(hash) {
  return hash === 'SHA-384' || hash === 'SHA-512' ? 1024 : 512;
}

// ---- byte helpers ----

function bufferSource(value, what) {
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength).slice();
  if (value instanceof ArrayBuffer || (typeof SharedArrayBuffer !== 'undefined' && value instanceof SharedArrayBuffer)) {
    return new Uint8Array(value).slice();
  }
  throw internal.errors.codeError(TypeError, 'ERR_INVALID_ARG_TYPE',
    `Failed to execute '${what.op}' on 'SubtleCrypto': ${what.arg} argument is not instance of ArrayBuffer, Buffer, TypedArray, or DataView.`);
}

function arrayBuffer(bytes) {
  const out = new ArrayBuffer(bytes.length);
  new Uint8Array(out).set(bytes);
  return out;
}

function b64u(bytes) {
  return Buffer.from(bytes).toString('base64url');
}

function fromB64u(text, what = 'Invalid keyData') {
  if (typeof text !== 'string') throw dom(what, 'DataError');
  return new Uint8Array(Buffer.from(text, 'base64url'));
}

function concat(...parts) {
  const len = parts.reduce((n, p) => n + p.length, 0);
  const out = new Uint8Array(len);
  let o = 0;
  for (const p of parts) {
    out.set(p, o);
    o += p.length;
  }
  return out;
}

// ---- DER ----

function tlv(tag, body) {
  const n = body.length;
  let head;
  if (n < 0x80) head = [tag, n];
  else if (n < 0x100) head = [tag, 0x81, n];
  else if (n < 0x10000) head = [tag, 0x82, n >> 8, n & 0xff];
  else head = [tag, 0x83, n >> 16, (n >> 8) & 0xff, n & 0xff];
  return concat(Uint8Array.from(head), body);
}

function derInt(bytes) {
  let i = 0;
  while (i < bytes.length - 1 && bytes[i] === 0) i++;
  let v = bytes.subarray(i);
  if (v.length === 0) v = Uint8Array.of(0);
  if (v[0] & 0x80) v = concat(Uint8Array.of(0), v);
  return tlv(0x02, v);
}

const seq = (...parts) => tlv(0x30, concat(...parts));
const octets = (bytes) => tlv(0x04, bytes);
const bits = (bytes) => tlv(0x03, concat(Uint8Array.of(0), bytes));
const hex = (text) => Uint8Array.from(text.match(/../g).map((h) => parseInt(h, 16)));

const kOidRsa = hex('06092a864886f70d010101');
const kNull = hex('0500');
const kOidEc = hex('06072a8648ce3d0201');
const kCurves = {
  'P-256': { oid: hex('06082a8648ce3d030107'), size: 32, openssl: 'prime256v1' },
  'P-384': { oid: hex('06052b81040022'), size: 48, openssl: 'secp384r1' },
  'P-521': { oid: hex('06052b81040023'), size: 66, openssl: 'secp521r1' },
};
const kEdSpkiHead = hex('302a300506032b6570032100');
const kEdPkcs8Head = hex('302e020100300506032b657004220420');

// Reads one element: { tag, body, end }.
function readTlv(bytes, at) {
  if (at + 2 > bytes.length) throw dom('Invalid keyData', 'DataError');
  const tag = bytes[at];
  let len = bytes[at + 1];
  let pos = at + 2;
  if (len & 0x80) {
    const count = len & 0x7f;
    len = 0;
    for (let i = 0; i < count; i++) len = len * 256 + bytes[pos++];
  }
  if (pos + len > bytes.length) throw dom('Invalid keyData', 'DataError');
  return { tag, body: bytes.subarray(pos, pos + len), end: pos + len };
}

function children(body) {
  const out = [];
  for (let at = 0; at < body.length;) {
    const e = readTlv(body, at);
    out.push(e);
    at = e.end;
  }
  return out;
}

function unsignedInt(body) {
  let i = 0;
  while (i < body.length - 1 && body[i] === 0) i++;
  return body.subarray(i);
}

function padTo(bytes, size) {
  if (bytes.length >= size) return bytes.subarray(bytes.length - size);
  return concat(new Uint8Array(size - bytes.length), bytes);
}

// The public key bits of a SubjectPublicKeyInfo.
function spkiKeyBits(spki) {
  const [, bitString] = children(readTlv(spki, 0).body);
  return bitString.body.subarray(1);
}

// The inner private key of a PKCS#8 PrivateKeyInfo.
function pkcs8Inner(pkcs8) {
  const parts = children(readTlv(pkcs8, 0).body);
  return parts[2].body;
}

// ---- CryptoKey ----

class CryptoKey {
  #type;
  #extractable;
  #algorithm;
  #usages;

  constructor(token, type, extractable, algorithm, usages) {
    if (token !== kCreate) throw internal.errors.codeError(TypeError, 'ERR_ILLEGAL_CONSTRUCTOR', 'Illegal constructor');
    this.#type = type;
    this.#extractable = extractable;
    this.#algorithm = algorithm;
    this.#usages = usages;
  }

  get type() { return this.#type; }
  get extractable() { return this.#extractable; }
  get algorithm() { return this.#algorithm; }
  get usages() { return this.#usages; }

  [kInspect](depth, options, inspect) {
    if (depth < 0) return this;
    const opts = { ...options, depth: options.depth == null ? null : options.depth - 1 };
    const show = inspect ?? require('util').inspect;
    return `CryptoKey ${show({ type: this.#type, extractable: this.#extractable, algorithm: this.#algorithm, usages: this.#usages }, opts)}`;
  }

  get [Symbol.toStringTag]() {
    return 'CryptoKey';
  }
}

Object.defineProperties(CryptoKey.prototype, {
  type: { enumerable: true },
  extractable: { enumerable: true },
  algorithm: { enumerable: true },
  usages: { enumerable: true },
});

function makeKey(type, extractable, algorithm, usages, slot) {
  const ordered = [...new Set(usages)];
  const key = new CryptoKey(kCreate, type, extractable, Object.freeze(algorithm), ordered);
  slots.set(key, slot);
  return key;
}

function article(name) {
  return /^[AEHIO]/.test(name) && name !== 'HKDF' ? 'an' : 'a';
}

function aesUsages(name) {
  return name === 'AES-KW' ? ['wrapKey', 'unwrapKey'] : ['encrypt', 'decrypt', 'wrapKey', 'unwrapKey'];
}

function checkUsages(usages, allowed, algName, keyName = algName) {
  if (!Array.isArray(usages)) {
    throw internal.errors.codeError(TypeError, 'ERR_INVALID_ARG_TYPE', 'The "keyUsages" argument must be an instance of Array');
  }
  for (const u of usages) {
    if (!allowed.includes(u)) throw dom(`Unsupported key usage for ${article(keyName)} ${keyName} key`, 'SyntaxError');
  }
}

function requireUsages(usages) {
  if (usages.length === 0) throw dom('Usages cannot be empty when creating a key.', 'SyntaxError');
}

function keyArg(key, op, position) {
  if (!(key instanceof CryptoKey) || !slots.has(key)) {
    throw internal.errors.codeError(TypeError, 'ERR_INVALID_ARG_TYPE',
      `Failed to execute '${op}' on 'SubtleCrypto': ${position} argument is not of type CryptoKey.`);
  }
  return slots.get(key);
}

function checkUse(key, alg, usage) {
  if (key.algorithm.name !== alg.name) {
    throw dom('The requested operation is not valid for the provided key', 'InvalidAccessError');
  }
  if (!key.usages.includes(usage)) throw dom(`Unable to use this key to ${usage}`, 'InvalidAccessError');
}

const kAsymmetric = {
  ECDSA: { priv: ['sign'], pub: ['verify'], type: 'ec' },
  ECDH: { priv: ['deriveKey', 'deriveBits'], pub: [], type: 'ec' },
  'RSASSA-PKCS1-v1_5': { priv: ['sign'], pub: ['verify'], type: 'rsa' },
  'RSA-PSS': { priv: ['sign'], pub: ['verify'], type: 'rsa' },
  'RSA-OAEP': { priv: ['decrypt', 'unwrapKey'], pub: ['encrypt', 'wrapKey'], type: 'rsa' },
  Ed25519: { priv: ['sign'], pub: ['verify'], type: 'ed25519' },
};

// ---- generateKey ----

function generateKey(algorithm, extractable, usages) {
  const alg = normalize(algorithm, 'generateKey');
  switch (alg.name) {
    case 'HMAC': {
      if (alg.hash === undefined) throw internal.errors.codeError(TypeError, 'ERR_MISSING_OPTION', 'algorithm.hash is required');
      checkUsages(usages, ['sign', 'verify'], 'HMAC');
      const length = alg.length ?? blockBits(alg.hash.name);
      if (length === 0 || length % 8 !== 0) throw dom('Invalid key length', 'OperationError');
      requireUsages(usages);
      const bytes = op_random_bytes(length / 8);
      return makeKey('secret', !!extractable, { name: 'HMAC', length, hash: alg.hash }, usages, { bytes });
    }
    case 'AES-GCM':
    case 'AES-CBC':
    case 'AES-CTR':
    case 'AES-KW': {
      checkUsages(usages, aesUsages(alg.name), alg.name, 'AES');
      if (![128, 192, 256].includes(alg.length)) throw dom('AES key length must be 128, 192, or 256 bits', 'OperationError');
      requireUsages(usages);
      return makeKey('secret', !!extractable, { name: alg.name, length: alg.length }, usages, { bytes: op_random_bytes(alg.length / 8) });
    }
    default: {
      const shape = kAsymmetric[alg.name];
      checkUsages(usages, [...shape.priv, ...shape.pub], alg.name);
      let generated;
      let algorithm;
      if (shape.type === 'ec') {
        const curve = kCurves[alg.namedCurve];
        if (curve === undefined) throw dom('Unrecognized namedCurve', 'NotSupportedError');
        generated = op_pkey_generate('ec', { curve: curve.openssl });
        algorithm = { name: alg.name, namedCurve: alg.namedCurve };
      } else if (shape.type === 'rsa') {
        const exponent = alg.publicExponent instanceof Uint8Array ? alg.publicExponent : Uint8Array.of(1, 0, 1);
        let e = 0;
        for (const b of exponent) e = e * 256 + b;
        if (!Number.isInteger(alg.modulusLength) || alg.modulusLength < 256) {
          throw dom('Invalid key length', 'OperationError');
        }
        if (alg.hash === undefined) throw internal.errors.codeError(TypeError, 'ERR_MISSING_OPTION', 'algorithm.hash is required');
        generated = op_pkey_generate('rsa', { bits: alg.modulusLength, exponent: e });
        algorithm = { name: alg.name, modulusLength: alg.modulusLength, publicExponent: Uint8Array.from(exponent), hash: alg.hash };
      } else {
        generated = op_pkey_generate('ed25519', {});
        algorithm = { name: 'Ed25519' };
      }
      const [, , , spki, pkcs8] = generated;
      const privUsages = usages.filter((u) => shape.priv.includes(u));
      const pubUsages = usages.filter((u) => shape.pub.includes(u));
      requireUsages(privUsages);
      const publicKey = makeKey('public', true, { ...algorithm }, pubUsages, { der: spki });
      const privateKey = makeKey('private', !!extractable, { ...algorithm }, privUsages, { der: pkcs8, spki });
      return { publicKey, privateKey };
    }
  }
}

// ---- importKey ----

function parseDer(der, isPrivate, alg) {
  let info;
  try {
    info = op_pkey_parse(der, isPrivate);
  } catch {
    throw dom('Invalid keyData', 'DataError');
  }
  const [type, , curve, spki, pkcs8] = info;
  const want = kAsymmetric[alg.name].type;
  if (type !== want) throw dom('Invalid key type', 'DataError');
  if (want === 'ec') {
    const named = kCurves[alg.namedCurve];
    if (named === undefined) throw dom('Unrecognized namedCurve', 'NotSupportedError');
    if (curve !== named.openssl) throw dom('Named curve mismatch', 'DataError');
  }
  return { spki, pkcs8 };
}

function rsaAlgorithm(alg, spki) {
  const [n, e] = children(readTlv(spkiKeyBits(spki), 0).body).map((x) => unsignedInt(x.body));
  if (alg.hash === undefined) throw internal.errors.codeError(TypeError, 'ERR_MISSING_OPTION', 'algorithm.hash is required');
  return { name: alg.name, modulusLength: n.length * 8 - Math.clz32(n[0]) + 24, publicExponent: Uint8Array.from(e), hash: alg.hash };
}

function importAsymmetric(format, keyData, alg, extractable, usages) {
  const shape = kAsymmetric[alg.name];
  let der;
  let isPrivate;
  if (format === 'spki' || format === 'pkcs8') {
    der = bufferSource(keyData, { op: 'importKey', arg: '2nd' });
    isPrivate = format === 'pkcs8';
  } else if (format === 'raw') {
    const raw = bufferSource(keyData, { op: 'importKey', arg: '2nd' });
    isPrivate = false;
    if (shape.type === 'ec') {
      const curve = kCurves[alg.namedCurve];
      if (curve === undefined) throw dom('Unrecognized namedCurve', 'NotSupportedError');
      der = seq(seq(kOidEc, curve.oid), bits(raw));
    } else if (alg.name === 'Ed25519') {
      if (raw.length !== 32) throw dom('Invalid keyData', 'DataError');
      der = concat(kEdSpkiHead, raw);
    } else {
      throw dom(`Unable to import ${alg.name} key with format raw`, 'NotSupportedError');
    }
  } else {
    const jwk = keyData;
    if (jwk === null || typeof jwk !== 'object') throw dom('Invalid keyData', 'DataError');
    isPrivate = jwk.d !== undefined;
    if (shape.type === 'ec') {
      if (jwk.kty !== 'EC') throw dom('Invalid JWK "kty" Parameter', 'DataError');
      const curve = kCurves[alg.namedCurve];
      if (curve === undefined) throw dom('Unrecognized namedCurve', 'NotSupportedError');
      if (jwk.crv !== alg.namedCurve) throw dom('JWK "crv" does not match the requested algorithm', 'DataError');
      const point = concat(Uint8Array.of(4), padTo(fromB64u(jwk.x), curve.size), padTo(fromB64u(jwk.y), curve.size));
      der = isPrivate
        ? seq(derInt(Uint8Array.of(0)), seq(kOidEc, curve.oid),
          octets(seq(derInt(Uint8Array.of(1)), octets(padTo(fromB64u(jwk.d), curve.size)), tlv(0xa1, bits(point)))))
        : seq(seq(kOidEc, curve.oid), bits(point));
    } else if (alg.name === 'Ed25519') {
      if (jwk.kty !== 'OKP') throw dom('Invalid JWK "kty" Parameter', 'DataError');
      if (jwk.crv !== 'Ed25519') throw dom('JWK "crv" Parameter and algorithm name mismatch', 'DataError');
      der = isPrivate ? concat(kEdPkcs8Head, fromB64u(jwk.d)) : concat(kEdSpkiHead, fromB64u(jwk.x));
    } else {
      if (jwk.kty !== 'RSA') throw dom('Invalid JWK "kty" Parameter', 'DataError');
      const f = (k) => derInt(fromB64u(jwk[k]));
      der = isPrivate
        ? seq(derInt(Uint8Array.of(0)), seq(kOidRsa, kNull),
          octets(seq(derInt(Uint8Array.of(0)), f('n'), f('e'), f('d'), f('p'), f('q'), f('dp'), f('dq'), f('qi'))))
        : seq(seq(kOidRsa, kNull), bits(seq(f('n'), f('e'))));
    }
    if (jwk.ext === false && extractable) throw dom('JWK "ext" Parameter and extractable mismatch', 'DataError');
    checkKeyOps(jwk, usages);
  }
  checkUsages(usages, isPrivate ? shape.priv : shape.pub, alg.name);
  const { spki, pkcs8 } = parseDer(der, isPrivate, alg);
  let algorithm;
  if (shape.type === 'ec') algorithm = { name: alg.name, namedCurve: alg.namedCurve };
  else if (alg.name === 'Ed25519') algorithm = { name: 'Ed25519' };
  else algorithm = rsaAlgorithm(alg, spki);
  if (isPrivate) {
    requireUsages(usages);
    return makeKey('private', !!extractable, algorithm, usages, { der: pkcs8, spki });
  }
  return makeKey('public', !!extractable, algorithm, usages, { der: spki });
}

function importKey(format, keyData, algorithm, extractable, usages) {
  checkFormat(format, 'importKey');
  const alg = normalize(algorithm, 'importKey');
  if (kAsymmetric[alg.name]) return importAsymmetric(format, keyData, alg, extractable, usages);
  let bytes;
  if (format === 'raw') {
    bytes = bufferSource(keyData, { op: 'importKey', arg: '2nd' });
  } else if (format === 'jwk' && (alg.name === 'HMAC' || kAes.includes(alg.name))) {
    if (keyData === null || typeof keyData !== 'object') throw dom('Invalid keyData', 'DataError');
    if (keyData.kty !== 'oct') throw dom('Invalid JWK "kty" Parameter', 'DataError');
    bytes = fromB64u(keyData.k);
    if (keyData.ext === false && extractable) throw dom('JWK "ext" Parameter and extractable mismatch', 'DataError');
    checkKeyOps(keyData, usages);
  } else {
    throw dom(`Unable to import ${alg.name} key with format ${format}`, 'NotSupportedError');
  }
  switch (alg.name) {
    case 'HMAC': {
      checkUsages(usages, ['sign', 'verify'], 'HMAC');
      if (alg.hash === undefined) throw internal.errors.codeError(TypeError, 'ERR_MISSING_OPTION', 'algorithm.hash is required');
      if (bytes.length === 0) throw dom('Zero-length key is not supported', 'DataError');
      const length = alg.length ?? bytes.length * 8;
      if (length > bytes.length * 8 || length <= (bytes.length - 1) * 8) throw dom('Invalid key length', 'DataError');
      requireUsages(usages);
      return makeKey('secret', !!extractable, { name: 'HMAC', hash: alg.hash, length }, usages, { bytes });
    }
    case 'AES-GCM':
    case 'AES-CBC':
    case 'AES-CTR':
    case 'AES-KW': {
      checkUsages(usages, aesUsages(alg.name), alg.name, 'AES');
      if (![16, 24, 32].includes(bytes.length)) throw dom('Invalid key length', 'DataError');
      requireUsages(usages);
      return makeKey('secret', !!extractable, { name: alg.name, length: bytes.length * 8 }, usages, { bytes });
    }
    default: {
      // PBKDF2 and HKDF: raw key material only, never extractable.
      checkUsages(usages, ['deriveKey', 'deriveBits'], alg.name);
      if (extractable) throw dom(`${alg.name} keys are not extractable`, 'SyntaxError');
      requireUsages(usages);
      return makeKey('secret', false, { name: alg.name }, usages, { bytes });
    }
  }
}

// A JWK's key_ops must allow every usage asked for.
function checkKeyOps(jwk, usages) {
  if (jwk.key_ops === undefined) return;
  if (!Array.isArray(jwk.key_ops)) throw dom('Invalid keyData', 'DataError');
  if (Array.isArray(usages) && !usages.every((u) => jwk.key_ops.includes(u))) {
    throw dom('Key operations and usage mismatch', 'DataError');
  }
}

function checkFormat(format, op) {
  if (!['raw', 'spki', 'pkcs8', 'jwk'].includes(format)) {
    throw internal.errors.codeError(TypeError, 'ERR_INVALID_ARG_VALUE',
      `Failed to execute '${op}' on 'SubtleCrypto': 1st argument value '${format}' is not a valid enum value of type KeyFormat.`);
  }
}

// ---- exportKey ----

const kHmacAlg = { 'SHA-1': 'HS1', 'SHA-256': 'HS256', 'SHA-384': 'HS384', 'SHA-512': 'HS512' };
const kRsaAlg = { 'SHA-1': 'RS1', 'SHA-256': 'RS256', 'SHA-384': 'RS384', 'SHA-512': 'RS512' };

function exportKey(format, key) {
  checkFormat(format, 'exportKey');
  const slot = keyArg(key, 'exportKey', '2nd');
  if (!key.extractable) throw dom('key is not extractable', 'InvalidAccessException');
  const name = key.algorithm.name;
  const base = () => ({ key_ops: [...key.usages], ext: key.extractable });
  if (key.type === 'secret') {
    if (format === 'raw') return arrayBuffer(slot.bytes);
    if (format !== 'jwk') throw dom(`Unable to export ${name} secret key using ${format} format`, 'NotSupportedError');
    const jwk = { ...base(), kty: 'oct', k: b64u(slot.bytes) };
    jwk.alg = name === 'HMAC' ? kHmacAlg[key.algorithm.hash.name] : `A${key.algorithm.length}${name.slice(4)}`;
    return jwk;
  }
  const spki = key.type === 'public' ? slot.der : slot.spki;
  if (format === 'spki') {
    if (key.type !== 'public') throw dom(`Unable to export a ${format} ${name} private key`, 'InvalidAccessError');
    return arrayBuffer(slot.der);
  }
  if (format === 'pkcs8') {
    if (key.type !== 'private') throw dom(`Unable to export a ${format} ${name} public key`, 'InvalidAccessError');
    return arrayBuffer(slot.der);
  }
  if (format === 'raw') {
    if (key.type !== 'public') throw dom(`Unable to export a raw ${name} private key`, 'InvalidAccessError');
    if (kRsa.includes(name)) throw dom(`Unable to export ${name} public key using raw format`, 'NotSupportedError');
    return arrayBuffer(spkiKeyBits(spki));
  }
  // jwk
  if (name === 'ECDSA' || name === 'ECDH') {
    const size = kCurves[key.algorithm.namedCurve].size;
    const point = spkiKeyBits(spki);
    const jwk = { ...base(), kty: 'EC', x: b64u(point.subarray(1, 1 + size)), y: b64u(point.subarray(1 + size)), crv: key.algorithm.namedCurve };
    if (key.type === 'private') {
      const [, d] = children(readTlv(pkcs8Inner(slot.der), 0).body);
      jwk.d = b64u(padTo(d.body, size));
    }
    return jwk;
  }
  if (name === 'Ed25519') {
    const jwk = { ...base(), crv: 'Ed25519' };
    if (key.type === 'private') jwk.d = b64u(readTlv(pkcs8Inner(slot.der), 0).body);
    jwk.x = b64u(spkiKeyBits(spki));
    jwk.kty = 'OKP';
    jwk.alg = 'Ed25519';
    return jwk;
  }
  const jwk = { ...base(), kty: 'RSA' };
  const [n, e] = children(readTlv(spkiKeyBits(spki), 0).body).map((x) => unsignedInt(x.body));
  jwk.n = b64u(n);
  jwk.e = b64u(e);
  if (key.type === 'private') {
    const parts = children(readTlv(pkcs8Inner(slot.der), 0).body).map((x) => unsignedInt(x.body));
    ['d', 'p', 'q', 'dp', 'dq', 'qi'].forEach((k, i) => { jwk[k] = b64u(parts[3 + i]); });
  }
  const suffix = key.algorithm.hash.name.slice(4);
  if (name === 'RSA-PSS') jwk.alg = `PS${suffix}`;
  else if (name === 'RSA-OAEP') jwk.alg = suffix === '1' ? 'RSA-OAEP' : `RSA-OAEP-${suffix}`;
  else jwk.alg = kRsaAlg[key.algorithm.hash.name];
  return jwk;
}

// ---- sign / verify ----

function signOrVerify(op, algorithm, key, data, signature) {
  const alg = normalize(algorithm, op);
  const slot = keyArg(key, op, '2nd');
  checkUse(key, alg, op);
  const bytes = bufferSource(data, { op, arg: op === 'sign' ? '3rd' : '4th' });
  const sig = op === 'verify' ? bufferSource(signature, { op, arg: '3rd' }) : undefined;
  if (alg.name === 'HMAC') {
    const mac = op_hmac(opsHash(key.algorithm.hash.name), slot.bytes, bytes);
    if (op === 'sign') return arrayBuffer(mac);
    if (mac.length !== sig.length) return false;
    let diff = 0;
    for (let i = 0; i < mac.length; i++) diff |= mac[i] ^ sig[i];
    return diff === 0;
  }
  let hash = '';
  let field = 0;
  if (alg.name === 'ECDSA') {
    if (alg.hash === undefined) throw internal.errors.codeError(TypeError, 'ERR_MISSING_OPTION', 'algorithm.hash is required');
    hash = opsHash(alg.hash.name);
    field = kCurves[key.algorithm.namedCurve].size;
  } else if (alg.name === 'RSASSA-PKCS1-v1_5' || alg.name === 'RSA-PSS') {
    hash = opsHash(key.algorithm.hash.name);
  }
  let salt;
  if (alg.name === 'RSA-PSS') {
    salt = alg.saltLength;
    if (!Number.isInteger(salt) || salt < 0) {
      throw internal.errors.codeError(TypeError, 'ERR_MISSING_OPTION', 'algorithm.saltLength is required');
    }
  }
  if (op === 'sign') {
    try {
      return arrayBuffer(op_pkey_sign(slot.der, hash, bytes, field, salt));
    } catch {
      throw dom('Sign operation failed', 'OperationError');
    }
  }
  return op_pkey_verify(slot.der, hash, bytes, sig, field, salt);
}

// ---- encrypt / decrypt ----

function aesCipher(op, alg, keyBytes, bytes) {
  const crypto = require('crypto');
  const bitsLen = keyBytes.length * 8;
  const decrypt = op === 'decrypt';
  const fail = () => dom('The operation failed for an operation-specific reason', 'OperationError');
  const run = (name, iv, options, setup) => {
    const c = decrypt ? crypto.createDecipheriv(name, keyBytes, iv, options) : crypto.createCipheriv(name, keyBytes, iv, options);
    if (setup) setup(c);
    return concat(c.update(bytes), c.final());
  };
  switch (alg.name) {
    case 'AES-GCM': {
      const iv = bufferSource(alg.iv, { op, arg: 'algorithm.iv' });
      const tagLength = alg.tagLength ?? 128;
      if (![32, 64, 96, 104, 112, 120, 128].includes(tagLength)) {
        throw dom(`${tagLength} is not a valid AES-GCM tag length`, 'OperationError');
      }
      const tagBytes = tagLength / 8;
      const aad = alg.additionalData !== undefined ? bufferSource(alg.additionalData, { op, arg: 'algorithm.additionalData' }) : undefined;
      const name = `aes-${bitsLen}-gcm`;
      if (!decrypt) {
        const c = crypto.createCipheriv(name, keyBytes, iv, { authTagLength: tagBytes });
        if (aad) c.setAAD(aad);
        return concat(c.update(bytes), c.final(), c.getAuthTag());
      }
      if (bytes.length < tagBytes) throw dom('The provided data is too small.', 'OperationError');
      try {
        const d = crypto.createDecipheriv(name, keyBytes, iv, { authTagLength: tagBytes });
        if (aad) d.setAAD(aad);
        d.setAuthTag(bytes.subarray(bytes.length - tagBytes));
        return concat(d.update(bytes.subarray(0, bytes.length - tagBytes)), d.final());
      } catch {
        throw fail();
      }
    }
    case 'AES-CBC': {
      const iv = bufferSource(alg.iv, { op, arg: 'algorithm.iv' });
      if (iv.length !== 16) throw dom('algorithm.iv must contain exactly 16 bytes', 'OperationError');
      try {
        return run(`aes-${bitsLen}-cbc`, iv);
      } catch {
        throw fail();
      }
    }
    case 'AES-CTR': {
      const counter = bufferSource(alg.counter, { op, arg: 'algorithm.counter' });
      if (counter.length !== 16) throw dom('algorithm.counter must contain exactly 16 bytes', 'OperationError');
      if (!(alg.length > 0 && alg.length <= 128)) throw dom('AES-CTR algorithm.length must be between 1 and 128', 'OperationError');
      return run(`aes-${bitsLen}-ctr`, counter);
    }
    default: {
      // AES-KW (RFC 3394), for wrapKey and unwrapKey.
      if (bytes.length % 8 !== 0 || (decrypt && bytes.length < 24) || (!decrypt && bytes.length < 16)) throw fail();
      try {
        return run(`id-aes${bitsLen}-wrap`, hex('a6a6a6a6a6a6a6a6'));
      } catch {
        throw fail();
      }
    }
  }
}

function encryptOrDecrypt(op, algorithm, key, data) {
  const alg = normalize(algorithm, op);
  const slot = keyArg(key, op, '2nd');
  checkUse(key, alg, op);
  const bytes = bufferSource(data, { op, arg: '3rd' });
  if (alg.name === 'RSA-OAEP') return arrayBuffer(rsaOaep(op, alg, key, slot, bytes));
  return arrayBuffer(aesCipher(op, alg, slot.bytes, bytes));
}

function rsaOaep(op, alg, key, slot, bytes) {
  const encrypt = op === 'encrypt' || op === 'wrapKey';
  if (key.type !== (encrypt ? 'public' : 'private')) {
    throw dom('The requested operation is not valid for the provided key', 'InvalidAccessError');
  }
  const label = alg.label !== undefined ? bufferSource(alg.label, { op, arg: 'algorithm.label' }) : new Uint8Array(0);
  try {
    return op_pkey_oaep(encrypt, slot.der, opsHash(key.algorithm.hash.name), bytes, label);
  } catch {
    throw dom('The operation failed for an operation-specific reason', 'OperationError');
  }
}

// ---- wrapKey / unwrapKey: export then encrypt, decrypt then import ----

function wrapKey(format, key, wrappingKey, wrapAlgorithm) {
  checkFormat(format, 'wrapKey');
  const alg = normalize(wrapAlgorithm, 'wrapKey');
  const slot = keyArg(wrappingKey, 'wrapKey', '3rd');
  keyArg(key, 'wrapKey', '2nd');
  checkUse(wrappingKey, alg, 'wrapKey');
  const exported = exportKey(format, key);
  let bytes = format === 'jwk' ? enc8(JSON.stringify(exported)) : new Uint8Array(exported);
  if (alg.name === 'AES-KW' && bytes.length % 8 !== 0) {
    // JWK text is padded with spaces to a whole number of 64-bit blocks, as Node does.
    bytes = concat(bytes, new Uint8Array(8 - (bytes.length % 8)).fill(0x20));
  }
  if (alg.name === 'RSA-OAEP') return arrayBuffer(rsaOaep('wrapKey', alg, wrappingKey, slot, bytes));
  return arrayBuffer(aesCipher('encrypt', alg, slot.bytes, bytes));
}

function unwrapKey(format, wrappedKey, unwrappingKey, unwrapAlgorithm, unwrappedKeyAlgorithm, extractable, usages) {
  checkFormat(format, 'unwrapKey');
  const alg = normalize(unwrapAlgorithm, 'unwrapKey');
  const slot = keyArg(unwrappingKey, 'unwrapKey', '3rd');
  checkUse(unwrappingKey, alg, 'unwrapKey');
  const input = bufferSource(wrappedKey, { op: 'unwrapKey', arg: '2nd' });
  const bytes = alg.name === 'RSA-OAEP' ? rsaOaep('unwrapKey', alg, unwrappingKey, slot, input)
    : aesCipher('decrypt', alg, slot.bytes, input);
  let keyData = bytes;
  if (format === 'jwk') {
    try {
      keyData = JSON.parse(new TextDecoder().decode(bytes));
    } catch {
      throw dom('Invalid wrapped JWK key', 'DataError');
    }
  }
  return importKey(format, keyData, unwrappedKeyAlgorithm, extractable, usages);
}

function enc8(text) {
  return new TextEncoder().encode(text);
}

// ---- deriveBits / deriveKey ----

function deriveBits(algorithm, baseKey, length) {
  const alg = normalize(algorithm, 'deriveBits');
  const slot = keyArg(baseKey, 'deriveBits', '2nd');
  checkUse(baseKey, alg, 'deriveBits');
  if (alg.name === 'ECDH') return arrayBuffer(ecdh(alg, baseKey, slot, length));
  if (length === null || length === undefined) throw dom('length cannot be null', 'OperationError');
  if (length % 8 !== 0) throw dom('length must be a multiple of 8', 'OperationError');
  if (alg.hash === undefined) throw internal.errors.codeError(TypeError, 'ERR_MISSING_OPTION', 'algorithm.hash is required');
  const salt = bufferSource(alg.salt, { op: 'deriveBits', arg: 'algorithm.salt' });
  if (alg.name === 'PBKDF2') {
    if (alg.iterations === 0) throw dom('iterations cannot be zero', 'OperationError');
    return arrayBuffer(op_pbkdf2(slot.bytes, salt, alg.iterations, length / 8, opsHash(alg.hash.name)));
  }
  const info = bufferSource(alg.info, { op: 'deriveBits', arg: 'algorithm.info' });
  try {
    return arrayBuffer(op_hkdf(opsHash(alg.hash.name), slot.bytes, salt, info, length / 8));
  } catch {
    throw dom('The operation failed for an operation-specific reason', 'OperationError');
  }
}

function deriveKey(algorithm, baseKey, derivedKeyAlgorithm, extractable, usages) {
  const alg = normalize(algorithm, 'deriveBits');
  keyArg(baseKey, 'deriveKey', '2nd');
  if (baseKey.algorithm.name !== alg.name) {
    throw dom('The requested operation is not valid for the provided key', 'InvalidAccessError');
  }
  if (!baseKey.usages.includes('deriveKey')) throw dom('Unable to use this key to deriveKey', 'InvalidAccessError');
  const target = normalize(derivedKeyAlgorithm, 'get');
  let length;
  if (kAes.includes(target.name)) {
    length = target.length;
    if (![128, 192, 256].includes(length)) throw dom('AES key length must be 128, 192, or 256 bits', 'OperationError');
  } else {
    length = target.length ?? blockBits(target.hash?.name);
  }
  // The derivation itself checks the base key's usage for deriveBits only through deriveKey.
  const bitsOut = deriveBitsUnchecked(alg, slots.get(baseKey), length, baseKey);
  return importKey('raw', bitsOut, derivedKeyAlgorithm, extractable, usages);
}

// ECDH: the shared secret with alg.public, cut to length bits (all of it for null or undefined).
function ecdh(alg, baseKey, slot, length) {
  const peer = alg.public;
  if (!(peer instanceof CryptoKey) || !slots.has(peer)) {
    throw internal.errors.codeError(TypeError, 'ERR_INVALID_ARG_TYPE', 'The "algorithm.public" property must be an instance of CryptoKey.');
  }
  if (peer.type !== 'public') throw dom('algorithm.public must be a public key', 'InvalidAccessError');
  if (peer.algorithm.name !== 'ECDH') throw dom('The public and private keys must be of the same type', 'InvalidAccessError');
  if (peer.algorithm.namedCurve !== baseKey.algorithm.namedCurve) throw dom('Named curve mismatch', 'InvalidAccessError');
  const secret = op_pkey_derive(slot.der, slots.get(peer).der);
  if (length === null || length === undefined) return secret;
  if (length > secret.length * 8) throw dom('derived bit length is too small', 'OperationError');
  const out = secret.slice(0, Math.ceil(length / 8));
  if (length % 8) out[out.length - 1] &= 0xff << (8 - (length % 8));
  return out;
}

function deriveBitsUnchecked(alg, slot, length, baseKey) {
  if (alg.name === 'ECDH') return ecdh(alg, baseKey, slot, length);
  if (alg.hash === undefined) throw internal.errors.codeError(TypeError, 'ERR_MISSING_OPTION', 'algorithm.hash is required');
  const salt = bufferSource(alg.salt, { op: 'deriveKey', arg: 'algorithm.salt' });
  if (alg.name === 'PBKDF2') {
    if (alg.iterations === 0) throw dom('iterations cannot be zero', 'OperationError');
    return op_pbkdf2(slot.bytes, salt, alg.iterations, length / 8, opsHash(alg.hash.name));
  }
  return op_hkdf(opsHash(alg.hash.name), slot.bytes, salt, bufferSource(alg.info, { op: 'deriveKey', arg: 'algorithm.info' }), length / 8);
}

function digest(algorithm, data) {
  const alg = normalize(algorithm, 'digest');
  return arrayBuffer(op_hash(opsHash(alg.name), bufferSource(data, { op: 'digest', arg: '2nd' })));
}

// Every method settles a promise, failures included, as Web Crypto's do.
function async(fn) {
  return function (...args) {
    try {
      return Promise.resolve(fn(...args));
    } catch (err) {
      return Promise.reject(err);
    }
  };
}

class SubtleCrypto {
  constructor(token) {
    if (token !== kCreate) throw internal.errors.codeError(TypeError, 'ERR_ILLEGAL_CONSTRUCTOR', 'Illegal constructor');
  }

  get [Symbol.toStringTag]() {
    return 'SubtleCrypto';
  }
}

const methods = {
  digest,
  generateKey,
  importKey,
  exportKey,
  sign: (alg, key, data) => signOrVerify('sign', alg, key, data),
  verify: (alg, key, signature, data) => signOrVerify('verify', alg, key, data, signature),
  encrypt: (alg, key, data) => encryptOrDecrypt('encrypt', alg, key, data),
  decrypt: (alg, key, data) => encryptOrDecrypt('decrypt', alg, key, data),
  deriveBits,
  deriveKey,
  wrapKey,
  unwrapKey,
};
for (const [name, fn] of Object.entries(methods)) {
  Object.defineProperty(SubtleCrypto.prototype, name, {
    value: { [name]: async(fn) }[name], writable: true, configurable: true, enumerable: true,
  });
}

const subtle = new SubtleCrypto(kCreate);

// The DER and key helpers that crypto's KeyObject shares.
const _internals = {
  seq, derInt, bits, octets, tlv, hex, concat, readTlv, children, unsignedInt, padTo, spkiKeyBits, pkcs8Inner,
  b64u, fromB64u, kOidRsa, kNull, kOidEc, kCurves, kEdSpkiHead, kEdPkcs8Head, slots, makeKey,
};

module.exports = { subtle, SubtleCrypto, CryptoKey, _internals };
