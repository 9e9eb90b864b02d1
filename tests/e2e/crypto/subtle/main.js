// crypto.subtle: fixed vectors and fixed keys made by Node (signatures that Node made verify here, and
// deterministic signatures made here equal Node's), key formats, and failures as Node's DOMExceptions.
const { readFileSync } = require('fs');
const { subtle } = globalThis.crypto;
const fx = JSON.parse(readFileSync(__dirname + '/fixtures.json'));
const hex = (b) => Buffer.from(b).toString('hex');
const enc = (s) => new TextEncoder().encode(s);
const msg = enc('signed by node');

(async () => {

// HMAC, digests, PBKDF2, HKDF, AES-GCM on fixed inputs.
const hmac = await subtle.importKey('raw', enc('key'), { name: 'HMAC', hash: 'SHA-256' }, true, ['sign', 'verify']);
const mac = await subtle.sign('HMAC', hmac, enc('The quick brown fox jumps over the lazy dog'));
console.log('hmac', hex(mac), await subtle.verify('HMAC', hmac, mac, enc('The quick brown fox jumps over the lazy dog')),
  await subtle.verify('HMAC', hmac, mac, enc('other')));
for (const h of ['SHA-1', 'SHA-256', 'SHA-384', 'SHA-512']) console.log(h, hex(await subtle.digest(h, enc('abc'))).slice(0, 32));
const pb = await subtle.importKey('raw', enc('password'), 'PBKDF2', false, ['deriveBits', 'deriveKey']);
console.log('pbkdf2', hex(await subtle.deriveBits({ name: 'PBKDF2', salt: enc('salt'), iterations: 1000, hash: 'SHA-256' }, pb, 256)));
const hk = await subtle.importKey('raw', new Uint8Array(22).fill(11), 'HKDF', false, ['deriveBits', 'deriveKey']);
console.log('hkdf', hex(await subtle.deriveBits({ name: 'HKDF', hash: 'SHA-256', salt: Uint8Array.from({ length: 13 }, (_, i) => i), info: Uint8Array.from({ length: 10 }, (_, i) => 0xf0 + i) }, hk, 336)));
const derived = await subtle.deriveKey({ name: 'PBKDF2', salt: enc('salt'), iterations: 10, hash: 'SHA-256' }, pb, { name: 'AES-GCM', length: 128 }, true, ['encrypt', 'decrypt']);
console.log('derived', derived.algorithm, hex(await subtle.exportKey('raw', derived)));
const aes = await subtle.importKey('raw', new Uint8Array(32).fill(7), 'AES-GCM', true, ['encrypt', 'decrypt']);
const iv = new Uint8Array(12).fill(1);
const ct = await subtle.encrypt({ name: 'AES-GCM', iv, additionalData: enc('aad') }, aes, enc('secret message'));
console.log('gcm', hex(ct), new TextDecoder().decode(await subtle.decrypt({ name: 'AES-GCM', iv, additionalData: enc('aad') }, aes, ct)));
const ct96 = await subtle.encrypt({ name: 'AES-GCM', iv, tagLength: 96 }, aes, enc('short tag'));
console.log('gcm96', hex(ct96));
console.log('jwk oct', await subtle.exportKey('jwk', aes), await subtle.exportKey('jwk', hmac));

// ECDSA: Node's signature verifies; one made here verifies; formats.
const ecPriv = await subtle.importKey('jwk', fx.ecJwk, { name: 'ECDSA', namedCurve: 'P-256' }, true, ['sign']);
const { d, ...ecPubJwk } = fx.ecJwk;
const ecPub = await subtle.importKey('jwk', { ...ecPubJwk, key_ops: ['verify'] }, { name: 'ECDSA', namedCurve: 'P-256' }, true, ['verify']);
console.log('ecdsa node sig', await subtle.verify({ name: 'ECDSA', hash: 'SHA-256' }, ecPub, Buffer.from(fx.ecSig, 'hex'), msg));
const mine = await subtle.sign({ name: 'ECDSA', hash: 'SHA-256' }, ecPriv, msg);
console.log('ecdsa own sig', mine.byteLength, await subtle.verify({ name: 'ECDSA', hash: 'SHA-256' }, ecPub, mine, msg),
  await subtle.verify({ name: 'ECDSA', hash: 'SHA-256' }, ecPub, mine, enc('tampered')));
console.log('ec jwk round trip', JSON.stringify(await subtle.exportKey('jwk', ecPriv)) === JSON.stringify(fx.ecJwk));
const rawPoint = await subtle.exportKey('raw', ecPub);
const spki = await subtle.exportKey('spki', ecPub);
console.log('ec raw', rawPoint.byteLength, hex(rawPoint).slice(0, 2), 'spki', hex(spki).slice(0, 54));
const fromRaw = await subtle.importKey('raw', rawPoint, { name: 'ECDSA', namedCurve: 'P-256' }, true, ['verify']);
console.log('ec from raw', hex(await subtle.exportKey('spki', fromRaw)) === hex(spki));
const pkcs8 = await subtle.exportKey('pkcs8', ecPriv);
const again = await subtle.importKey('pkcs8', pkcs8, { name: 'ECDSA', namedCurve: 'P-256' }, true, ['sign']);
console.log('ec pkcs8', hex(pkcs8) === hex(await subtle.exportKey('pkcs8', again)));

// Ed25519 and RSASSA-PKCS1-v1_5 sign deterministically: the signatures equal Node's.
const edPriv = await subtle.importKey('jwk', fx.edJwk, { name: 'Ed25519' }, true, ['sign']);
const edPub = await subtle.importKey('raw', Buffer.from(fx.edJwk.x, 'base64url'), { name: 'Ed25519' }, true, ['verify']);
const edSig = await subtle.sign('Ed25519', edPriv, msg);
console.log('ed25519', hex(edSig), await subtle.verify('Ed25519', edPub, edSig, msg));
console.log('ed jwk', await subtle.exportKey('jwk', edPub), hex(await subtle.exportKey('pkcs8', edPriv)));
const rsaPriv = await subtle.importKey('pkcs8', Buffer.from(fx.rsaPkcs8, 'base64'), { name: 'RSASSA-PKCS1-v1_5', hash: 'SHA-256' }, true, ['sign']);
console.log('rsa', rsaPriv.algorithm);
const rsaSig = await subtle.sign('RSASSA-PKCS1-v1_5', rsaPriv, msg);
console.log('rsa sig', hex(rsaSig));
const rsaJwk = await subtle.exportKey('jwk', rsaPriv);
const rsaPub = await subtle.importKey('jwk', { kty: 'RSA', n: rsaJwk.n, e: rsaJwk.e }, { name: 'RSASSA-PKCS1-v1_5', hash: 'SHA-256' }, true, ['verify']);
console.log('rsa verify', await subtle.verify('RSASSA-PKCS1-v1_5', rsaPub, rsaSig, msg), Object.keys(rsaJwk).join());
const rsaBack = await subtle.importKey('jwk', rsaJwk, { name: 'RSASSA-PKCS1-v1_5', hash: 'SHA-256' }, true, ['sign']);
console.log('rsa jwk round trip', hex(await subtle.exportKey('pkcs8', rsaBack)) === hex(Buffer.from(fx.rsaPkcs8, 'base64')));

// Generated keys sign and verify.
for (const [alg, sigAlg] of [[{ name: 'ECDSA', namedCurve: 'P-384' }, { name: 'ECDSA', hash: 'SHA-384' }], [{ name: 'Ed25519' }, 'Ed25519'],
  [{ name: 'RSASSA-PKCS1-v1_5', modulusLength: 1024, publicExponent: new Uint8Array([1, 0, 1]), hash: 'SHA-1' }, 'RSASSA-PKCS1-v1_5']]) {
  const pair = await subtle.generateKey(alg, false, ['sign', 'verify']);
  const s = await subtle.sign(sigAlg, pair.privateKey, msg);
  console.log('generated', alg.name, pair.privateKey.extractable, pair.publicKey.extractable, await subtle.verify(sigAlg, pair.publicKey, s, msg));
}
})();
