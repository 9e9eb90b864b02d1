'use strict';
// crypto's KeyObject and the functions on asymmetric keys (createSecretKey, createPublicKey,
// createPrivateKey, generateKeyPair(Sync), sign, verify, publicEncrypt, privateDecrypt, diffieHellman) on
// libcrypto. Keys are held as DER, PKCS#8 for private keys and SubjectPublicKeyInfo for public ones; PEM and
// JWK forms are converted here.

const { op_pkey_generate, op_pkey_parse, op_pkey_sign, op_pkey_verify, op_pkey_oaep, op_pkey_derive } = internal.ops;
const { codeError, invalidArgType, invalidArgValue } = internal.errors;
const W = require('_webcrypto');
const D = W._internals;

const kKeyType = Symbol('kKeyType');
const kAsymmetricKeyType = Symbol('kAsymmetricKeyType');
const kCreate = Symbol('create');
const keys = new WeakMap();  // KeyObject -> { bytes } | { type, bits, curve, spki, pkcs8 }

const kCurveNames = { prime256v1: 'P-256', secp384r1: 'P-384', secp521r1: 'P-521', secp256k1: 'secp256k1' };
const kCurveAliases = { 'P-256': 'prime256v1', 'P-384': 'secp384r1', 'P-521': 'secp521r1' };

function opensslError(message = 'error:1E08010C:DECODER routines::unsupported') {
  return codeError(Error, 'ERR_OSSL_UNSUPPORTED', message);
}

class KeyObject {
  constructor(type, handle) {
    if (type !== 'secret' && type !== 'public' && type !== 'private') throw invalidArgValue('type', type);
    if (handle !== kCreate) throw invalidArgType('handle', 'of type object', handle);
    this[kKeyType] = type;
  }

  get type() {
    return this[kKeyType];
  }

  static from(key) {
    if (!(key instanceof W.CryptoKey)) throw invalidArgType('key', 'an instance of CryptoKey', key);
    const slot = D.slots.get(key);
    if (key.type === 'secret') return makeSecret(slot.bytes);
    return makeAsymmetric(key.type, describeDer(slot.der, key.type === 'private'));
  }

  equals(other) {
    if (!(other instanceof KeyObject)) throw invalidArgType('otherKeyObject', 'an instance of KeyObject', other);
    if (other.type !== this.type) return false;
    const a = keys.get(this);
    const b = keys.get(other);
    const x = a.bytes ?? (this.type === 'private' ? a.pkcs8 : a.spki);
    const y = b.bytes ?? (other.type === 'private' ? b.pkcs8 : b.spki);
    return x.length === y.length && x.every((v, i) => v === y[i]);
  }

  get [Symbol.toStringTag]() {
    return 'KeyObject';
  }
}

class SecretKeyObject extends KeyObject {
  get symmetricKeySize() {
    return keys.get(this).bytes.length;
  }

  export(options) {
    const { bytes } = keys.get(this);
    if (options !== undefined && options !== null && options.format === 'jwk') return { kty: 'oct', k: D.b64u(bytes) };
    return Buffer.from(bytes);
  }
}

class AsymmetricKeyObject extends KeyObject {
  get asymmetricKeyType() {
    return keys.get(this).type;
  }

  get asymmetricKeyDetails() {
    const k = keys.get(this);
    if (k.type === 'ec') return { namedCurve: k.curve };
    if (k.type === 'rsa' || k.type === 'rsa-pss') {
      const [, e] = rsaParts(k.spki);
      let exponent = 0n;
      for (const b of e) exponent = exponent * 256n + BigInt(b);
      return { modulusLength: k.bits, publicExponent: exponent };
    }
    return {};
  }
}

class PublicKeyObject extends AsymmetricKeyObject {
  export(options) {
    const k = keys.get(this);
    const { format = 'pem', type = 'spki' } = options ?? {};
    if (format === 'jwk') return jwkOf(k, false);
    let der;
    if (type === 'spki') der = k.spki;
    else if (type === 'pkcs1' && k.type === 'rsa') der = D.spkiKeyBits(k.spki);
    else throw invalidArgValue('options.type', type);
    return encode(der, format, type === 'pkcs1' ? 'RSA PUBLIC KEY' : 'PUBLIC KEY');
  }
}

class PrivateKeyObject extends AsymmetricKeyObject {
  export(options) {
    const k = keys.get(this);
    const { format = 'pem', type = 'pkcs8' } = options ?? {};
    if (format === 'jwk') return jwkOf(k, true);
    if (options?.cipher !== undefined) {
      throw codeError(Error, 'ERR_NOT_SUPPORTED', 'Encrypted private keys are not supported by Zelk yet; export without a cipher');
    }
    let der;
    let label = 'PRIVATE KEY';
    if (type === 'pkcs8') der = k.pkcs8;
    else if (type === 'pkcs1' && k.type === 'rsa') {
      der = D.pkcs8Inner(k.pkcs8);
      label = 'RSA PRIVATE KEY';
    } else throw invalidArgValue('options.type', type);
    return encode(der, format, label);
  }
}

function encode(der, format, label) {
  if (format === 'der') return Buffer.from(der);
  if (format !== 'pem') throw invalidArgValue('options.format', format);
  const b64 = Buffer.from(der).toString('base64').replace(/.{64}/g, '$&\n').replace(/\n$/, '');
  return `-----BEGIN ${label}-----\n${b64}\n-----END ${label}-----\n`;
}

function makeSecret(bytes) {
  const k = new SecretKeyObject('secret', kCreate);
  keys.set(k, { bytes: Uint8Array.from(bytes) });
  return k;
}

function makeAsymmetric(kind, info) {
  const k = kind === 'private' ? new PrivateKeyObject('private', kCreate) : new PublicKeyObject('public', kCreate);
  k[kAsymmetricKeyType] = info.type;
  keys.set(k, info);
  return k;
}

function describeDer(der, isPrivate) {
  let d;
  try {
    d = op_pkey_parse(der, isPrivate);
  } catch {
    throw opensslError();
  }
  const [type, bits, curve, spki, pkcs8] = d;
  return { type, bits, curve, spki, pkcs8 };
}

function rsaParts(spki) {
  return D.children(D.readTlv(D.spkiKeyBits(spki), 0).body).map((x) => D.unsignedInt(x.body));
}

function jwkOf(k, isPrivate) {
  if (k.type === 'ec') {
    const crv = kCurveNames[k.curve];
    if (crv === undefined) throw codeError(Error, 'ERR_CRYPTO_JWK_UNSUPPORTED_CURVE', `Unsupported JWK EC curve: ${k.curve}.`);
    const size = Math.ceil(k.bits / 8);
    const point = D.spkiKeyBits(k.spki);
    const jwk = { kty: 'EC', x: D.b64u(point.subarray(1, 1 + size)), y: D.b64u(point.subarray(1 + size)), crv };
    if (isPrivate) {
      const [, d] = D.children(D.readTlv(D.pkcs8Inner(k.pkcs8), 0).body);
      jwk.d = D.b64u(D.padTo(d.body, size));
    }
    return jwk;
  }
  if (k.type === 'rsa') {
    const [n, e] = rsaParts(k.spki);
    const jwk = { kty: 'RSA', n: D.b64u(n), e: D.b64u(e) };
    if (isPrivate) {
      const parts = D.children(D.readTlv(D.pkcs8Inner(k.pkcs8), 0).body).map((x) => D.unsignedInt(x.body));
      ['d', 'p', 'q', 'dp', 'dq', 'qi'].forEach((name, i) => { jwk[name] = D.b64u(parts[3 + i]); });
    }
    return jwk;
  }
  if (k.type === 'ed25519') {
    const jwk = { crv: 'Ed25519' };
    if (isPrivate) jwk.d = D.b64u(D.readTlv(D.pkcs8Inner(k.pkcs8), 0).body);
    jwk.x = D.b64u(D.spkiKeyBits(k.spki));
    jwk.kty = 'OKP';
    return jwk;
  }
  throw codeError(Error, 'ERR_CRYPTO_JWK_UNSUPPORTED_KEY_TYPE', 'Unsupported JWK Key Type.');
}

// The DER of a JWK: { der, isPrivate }.
function derOfJwk(jwk) {
  const isPrivate = jwk.d !== undefined;
  const b = (name) => D.fromB64u(jwk[name]);
  if (jwk.kty === 'EC') {
    const curve = D.kCurves[jwk.crv];
    if (curve === undefined) throw invalidArgValue('key.crv', jwk.crv, 'must be a supported key type');
    const point = D.concat(Uint8Array.of(4), D.padTo(b('x'), curve.size), D.padTo(b('y'), curve.size));
    const der = isPrivate
      ? D.seq(D.derInt(Uint8Array.of(0)), D.seq(D.kOidEc, curve.oid),
        D.octets(D.seq(D.derInt(Uint8Array.of(1)), D.octets(D.padTo(b('d'), curve.size)), D.tlv(0xa1, D.bits(point)))))
      : D.seq(D.seq(D.kOidEc, curve.oid), D.bits(point));
    return { der, isPrivate };
  }
  if (jwk.kty === 'RSA') {
    const f = (k) => D.derInt(b(k));
    const der = isPrivate
      ? D.seq(D.derInt(Uint8Array.of(0)), D.seq(D.kOidRsa, D.kNull),
        D.octets(D.seq(D.derInt(Uint8Array.of(0)), f('n'), f('e'), f('d'), f('p'), f('q'), f('dp'), f('dq'), f('qi'))))
      : D.seq(D.seq(D.kOidRsa, D.kNull), D.bits(D.seq(f('n'), f('e'))));
    return { der, isPrivate };
  }
  if (jwk.kty === 'OKP' && jwk.crv === 'Ed25519') {
    return { der: isPrivate ? D.concat(D.kEdPkcs8Head, b('d')) : D.concat(D.kEdSpkiHead, b('x')), isPrivate };
  }
  if (jwk.kty === 'oct') return { secret: b('k') };
  throw invalidArgValue('key.kty', jwk.kty, 'must be one of: \'RSA\', \'EC\', \'OKP\'');
}

const kPem = /-----BEGIN ([A-Z0-9 ]+)-----([\s\S]*?)-----END \1-----/;

// { der, label } of a PEM text.
function pemDecode(text) {
  const m = kPem.exec(text);
  if (m === null) throw opensslError();
  return { label: m[1], der: new Uint8Array(Buffer.from(m[2].replace(/[^A-Za-z0-9+/=]/g, ''), 'base64')) };
}

function bytesOf(value, name) {
  if (typeof value === 'string') return new Uint8Array(Buffer.from(value));
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  throw invalidArgType(name, 'of type string or an instance of ArrayBuffer, Buffer, TypedArray, or DataView', value);
}

// A key input (KeyObject, CryptoKey, PEM, DER or JWK, or an object with `key`) as a KeyObject of `want`.
function toKeyObject(input, want) {
  if (input instanceof KeyObject) {
    if (want === 'public' && input.type === 'private') return makeAsymmetric('public', describeDer(keys.get(input).spki, false));
    return input;
  }
  if (input instanceof W.CryptoKey) return KeyObject.from(input);
  let data = input;
  let format = 'pem';
  let type;
  if (input !== null && typeof input === 'object' && !ArrayBuffer.isView(input) && !(input instanceof ArrayBuffer)) {
    data = input.key;
    format = input.format ?? 'pem';
    type = input.type;
    if (data instanceof KeyObject || data instanceof W.CryptoKey) return toKeyObject(data, want);
    if (input.passphrase !== undefined && format === 'pem' && /ENCRYPTED/.test(String(data))) {
      throw codeError(Error, 'ERR_NOT_SUPPORTED', 'Encrypted private keys are not supported by Zelk yet; decrypt the key first');
    }
  }
  if (format === 'jwk') {
    if (data === null || typeof data !== 'object') throw invalidArgType('key.key', 'of type object', data);
    const j = derOfJwk(data);
    if (j.secret) throw invalidArgValue('key.kty', data.kty);
    const info = describeDer(j.der, j.isPrivate);
    if (want === 'private' && !j.isPrivate) throw codeError(TypeError, 'ERR_INVALID_ARG_VALUE', 'The property \'key.d\' is invalid');
    return makeAsymmetric(want === 'public' ? 'public' : (j.isPrivate ? 'private' : 'public'), j.isPrivate && want === 'public'
      ? describeDer(info.spki, false) : info);
  }
  let der;
  let isPrivate;
  if (format === 'pem') {
    const text = typeof data === 'string' ? data : Buffer.from(bytesOf(data, 'key')).toString();
    const pem = pemDecode(text);
    if (pem.label === 'ENCRYPTED PRIVATE KEY') {
      throw codeError(Error, 'ERR_NOT_SUPPORTED', 'Encrypted private keys are not supported by Zelk yet; decrypt the key first');
    }
    isPrivate = /PRIVATE KEY$/.test(pem.label);
    der = pem.der;
    if (pem.label === 'RSA PUBLIC KEY') der = D.seq(D.seq(D.kOidRsa, D.kNull), D.bits(der));
    if (pem.label === 'CERTIFICATE') {
      throw codeError(Error, 'ERR_NOT_SUPPORTED', 'Keys from certificates are not supported by Zelk yet; use the public key PEM');
    }
  } else if (format === 'der') {
    der = bytesOf(data, 'key.key');
    isPrivate = type === 'pkcs8' || type === 'pkcs1' && want === 'private' || type === 'sec1';
    if (type === 'pkcs1' && !isPrivate) der = D.seq(D.seq(D.kOidRsa, D.kNull), D.bits(der));
  } else {
    throw invalidArgValue('key.format', format);
  }
  if (want === 'private' && !isPrivate) throw opensslError();
  const info = describeDer(der, isPrivate);
  if (want === 'public' && isPrivate) return makeAsymmetric('public', describeDer(info.spki, false));
  return makeAsymmetric(isPrivate ? 'private' : 'public', info);
}

function createSecretKey(key, encoding) {
  if (typeof key === 'string') return makeSecret(Buffer.from(key, encoding));
  if (!ArrayBuffer.isView(key) && !(key instanceof ArrayBuffer)) {
    throw invalidArgType('key', 'an instance of ArrayBuffer, Buffer, TypedArray, or DataView', key);
  }
  return makeSecret(bytesOf(key, 'key'));
}

function createPublicKey(key) {
  return toKeyObject(key, 'public');
}

function createPrivateKey(key) {
  const k = toKeyObject(key, 'private');
  if (k.type !== 'private') throw opensslError();
  return k;
}

// ---- key pairs ----

function generatePair(type, options = {}) {
  let generated;
  if (type === 'rsa' || type === 'rsa-pss') {
    const { modulusLength, publicExponent = 0x10001 } = options;
    if (!Number.isInteger(modulusLength)) throw invalidArgType('options.modulusLength', 'of type number', modulusLength);
    generated = op_pkey_generate('rsa', { bits: modulusLength, exponent: publicExponent });
  } else if (type === 'ec') {
    const curve = kCurveAliases[options.namedCurve] ?? options.namedCurve;
    if (typeof curve !== 'string') throw invalidArgType('options.namedCurve', 'of type string', options.namedCurve);
    try {
      generated = op_pkey_generate('ec', { curve });
    } catch {
      throw codeError(TypeError, 'ERR_CRYPTO_INVALID_CURVE', 'Invalid EC curve name');
    }
  } else if (type === 'ed25519') {
    generated = op_pkey_generate('ed25519', {});
  } else {
    throw invalidArgValue('type', type, "must be a supported key type");
  }
  const [kind, bits, curve, spki, pkcs8] = generated;
  let publicKey = makeAsymmetric('public', describeDer(spki, false));
  let privateKey = makeAsymmetric('private', { type: kind, bits, curve, spki, pkcs8 });
  if (options.publicKeyEncoding) publicKey = publicKey.export(options.publicKeyEncoding);
  if (options.privateKeyEncoding) privateKey = privateKey.export(options.privateKeyEncoding);
  return { publicKey, privateKey };
}

function generateKeyPairSync(type, options) {
  return generatePair(type, options);
}

function generateKeyPair(type, options, callback) {
  if (typeof options === 'function') {
    callback = options;
    options = undefined;
  }
  internal.errors.validateFunction(callback, 'callback');
  let result;
  try {
    result = generatePair(type, options);
  } catch (err) {
    process.nextTick(callback, err);
    return;
  }
  process.nextTick(callback, null, result.publicKey, result.privateKey);
}

// util.promisify(generateKeyPair) resolves with { publicKey, privateKey }, as in Node.
Object.defineProperty(generateKeyPair, Symbol.for('nodejs.util.promisify.custom'), {
  value: (type, options) => new Promise((resolve, reject) => {
    generateKeyPair(type, options, (err, publicKey, privateKey) => (err ? reject(err) : resolve({ publicKey, privateKey })));
  }),
  configurable: true,
});

// ---- sign / verify ----

const kRsaPssPadding = 6;

function signOptions(key) {
  if (key !== null && typeof key === 'object' && !(key instanceof KeyObject) && !(key instanceof W.CryptoKey) &&
      !ArrayBuffer.isView(key)) {
    return { dsaEncoding: key.dsaEncoding, padding: key.padding, saltLength: key.saltLength };
  }
  return {};
}

function digestOf(algorithm, k) {
  if (algorithm === undefined || algorithm === null) return k.type === 'ed25519' ? '' : 'sha256';
  return String(algorithm).toLowerCase().replace(/^(rsa-|ecdsa-with-)/, '');
}

function pssOf(opts, k) {
  if (opts.padding !== kRsaPssPadding && k.type !== 'rsa-pss') return undefined;
  return opts.saltLength ?? -2;
}

function sign(algorithm, data, key, callback) {
  const k = toKeyObject(key, 'private');
  if (k.type !== 'private') throw opensslError();
  const info = keys.get(k);
  const opts = signOptions(key);
  const field = info.type === 'ec' && opts.dsaEncoding === 'ieee-p1363' ? Math.ceil(info.bits / 8) : 0;
  let sig;
  try {
    sig = Buffer.from(op_pkey_sign(info.pkcs8, digestOf(algorithm, info), bytesOf(data, 'data'), field, pssOf(opts, info)));
  } catch (err) {
    if (typeof callback === 'function') {
      process.nextTick(callback, err);
      return undefined;
    }
    throw err;
  }
  if (typeof callback === 'function') {
    process.nextTick(callback, null, sig);
    return undefined;
  }
  return sig;
}

function verify(algorithm, data, key, signature, callback) {
  const k = toKeyObject(key, 'public');
  const info = keys.get(k);
  const opts = signOptions(key);
  const field = info.type === 'ec' && opts.dsaEncoding === 'ieee-p1363' ? Math.ceil(info.bits / 8) : 0;
  const ok = op_pkey_verify(info.spki, digestOf(algorithm, info), bytesOf(data, 'data'), bytesOf(signature, 'signature'),
    field, pssOf(opts, info));
  if (typeof callback === 'function') {
    process.nextTick(callback, null, ok);
    return undefined;
  }
  return ok;
}

// createSign / createVerify: the data in chunks, then one sign or verify call.
class Signer {
  constructor(algorithm) {
    if (typeof algorithm !== 'string') throw invalidArgType('algorithm', 'of type string', algorithm);
    this._alg = algorithm;
    this._chunks = [];
  }

  update(data, encoding) {
    this._chunks.push(typeof data === 'string' ? Buffer.from(data, encoding) : Buffer.from(bytesOf(data, 'data')));
    return this;
  }
}

class Sign extends Signer {
  sign(privateKey, outputEncoding) {
    const sig = sign(this._alg, Buffer.concat(this._chunks), privateKey);
    return outputEncoding === undefined || outputEncoding === 'buffer' ? sig : sig.toString(outputEncoding);
  }
}

class Verify extends Signer {
  verify(object, signature, signatureEncoding) {
    const sig = typeof signature === 'string' ? Buffer.from(signature, signatureEncoding) : signature;
    return verify(this._alg, Buffer.concat(this._chunks), object, sig);
  }
}

function createSign(algorithm) {
  return new Sign(algorithm);
}

function createVerify(algorithm) {
  return new Verify(algorithm);
}

// ---- RSA-OAEP and ECDH ----

function oaep(encrypt, key, buffer) {
  const k = toKeyObject(key, encrypt ? 'public' : 'private');
  const info = keys.get(k);
  const opts = key !== null && typeof key === 'object' && !(key instanceof KeyObject) ? key : {};
  const padding = opts.padding ?? 4;
  if (padding !== 4) {
    throw codeError(Error, 'ERR_NOT_SUPPORTED', 'Only RSA_PKCS1_OAEP_PADDING is supported by Zelk yet; use OAEP padding');
  }
  const label = opts.oaepLabel !== undefined ? bytesOf(opts.oaepLabel, 'oaepLabel') : new Uint8Array(0);
  try {
    return Buffer.from(op_pkey_oaep(encrypt, encrypt ? info.spki : info.pkcs8, String(opts.oaepHash ?? 'sha1').toLowerCase(),
      bytesOf(buffer, 'buffer'), label));
  } catch {
    throw codeError(Error, 'ERR_OSSL_RSA_OAEP_DECODING_ERROR', 'error:02000079:rsa routines::oaep decoding error');
  }
}

function publicEncrypt(key, buffer) {
  return oaep(true, key, buffer);
}

function privateDecrypt(key, buffer) {
  return oaep(false, key, buffer);
}

function diffieHellman(options) {
  internal.errors.validateObject(options, 'options');
  const { privateKey, publicKey } = options;
  if (!(privateKey instanceof KeyObject)) throw invalidArgType('options.privateKey', 'an instance of KeyObject', privateKey);
  if (!(publicKey instanceof KeyObject)) throw invalidArgType('options.publicKey', 'an instance of KeyObject', publicKey);
  return Buffer.from(op_pkey_derive(keys.get(privateKey).pkcs8, keys.get(publicKey).spki));
}

// The bytes of a secret KeyObject given where a key is expected (createHmac, createCipheriv).
function secretBytes(key) {
  if (key instanceof KeyObject && key.type === 'secret') return keys.get(key).bytes;
  if (key instanceof W.CryptoKey && key.type === 'secret') return D.slots.get(key).bytes;
  return undefined;
}

module.exports = {
  KeyObject,
  createSecretKey,
  createPublicKey,
  createPrivateKey,
  generateKeyPair,
  generateKeyPairSync,
  sign,
  verify,
  publicEncrypt,
  privateDecrypt,
  diffieHellman,
  Sign,
  Verify,
  createSign,
  createVerify,
  secretBytes,
};
