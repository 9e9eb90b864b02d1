// crypto.subtle RSA-PSS, RSA-OAEP and ECDH with fixed keys made by Node: deterministic results equal Node's,
// Node's OAEP ciphertext decrypts here.
const { readFileSync } = require('fs');
const { subtle } = globalThis.crypto;
const fx = JSON.parse(readFileSync(__dirname + '/subtle/fixtures.json'));
const hex = (b) => Buffer.from(b).toString('hex');
const enc = (s) => new TextEncoder().encode(s);
(async () => {
  const pkcs8 = Buffer.from(fx.rsaPkcs8, 'base64');
  const pss = await subtle.importKey('pkcs8', pkcs8, { name: 'RSA-PSS', hash: 'SHA-256' }, true, ['sign']);
  const pssJwk = await subtle.exportKey('jwk', pss);
  const pssPub = await subtle.importKey('jwk', { kty: 'RSA', n: pssJwk.n, e: pssJwk.e, alg: 'PS256' }, { name: 'RSA-PSS', hash: 'SHA-256' }, true, ['verify']);
  console.log('pss alg', pssJwk.alg, pss.algorithm.name);
  const s0 = await subtle.sign({ name: 'RSA-PSS', saltLength: 0 }, pss, enc('pss'));
  console.log('pss salt 0', hex(s0).slice(0, 64));
  const s32 = await subtle.sign({ name: 'RSA-PSS', saltLength: 32 }, pss, enc('pss'));
  console.log('pss salt 32', await subtle.verify({ name: 'RSA-PSS', saltLength: 32 }, pssPub, s32, enc('pss')),
    await subtle.verify({ name: 'RSA-PSS', saltLength: 0 }, pssPub, s32, enc('pss')));
  const oaep = await subtle.importKey('pkcs8', pkcs8, { name: 'RSA-OAEP', hash: 'SHA-256' }, true, ['decrypt', 'unwrapKey']);
  console.log('oaep node ct', new TextDecoder().decode(await subtle.decrypt({ name: 'RSA-OAEP', label: enc('lbl') }, oaep, Buffer.from(fx.oaepCt, 'hex'))));
  try { await subtle.decrypt({ name: 'RSA-OAEP' }, oaep, Buffer.from(fx.oaepCt, 'hex')); } catch (e) { console.log(e.name, e.message); }
  const oj = await subtle.exportKey('jwk', oaep);
  const oaepPub = await subtle.importKey('jwk', { kty: 'RSA', n: oj.n, e: oj.e }, { name: 'RSA-OAEP', hash: 'SHA-256' }, true, ['encrypt', 'wrapKey']);
  const ct = await subtle.encrypt({ name: 'RSA-OAEP' }, oaepPub, enc('round trip'));
  console.log('oaep', oj.alg, ct.byteLength, new TextDecoder().decode(await subtle.decrypt({ name: 'RSA-OAEP' }, oaep, ct)));
  const aes = await subtle.importKey('raw', new Uint8Array(16).fill(1), 'AES-GCM', true, ['encrypt']);
  const w = await subtle.wrapKey('raw', aes, oaepPub, { name: 'RSA-OAEP' });
  const u = await subtle.unwrapKey('raw', w, oaep, { name: 'RSA-OAEP' }, 'AES-GCM', true, ['encrypt']);
  console.log('oaep wrap', hex(await subtle.exportKey('raw', u)));
  try { await subtle.importKey('jwk', fx.ecdhA, { name: 'ECDH', namedCurve: 'P-256' }, true, ['deriveBits', 'deriveKey']); } catch (e) { console.log(e.name, e.message); }
  const a = await subtle.importKey('jwk', { ...fx.ecdhA, key_ops: ['deriveBits', 'deriveKey'] }, { name: 'ECDH', namedCurve: 'P-256' }, true, ['deriveBits', 'deriveKey']);
  const { d, ...bPubJwk } = fx.ecdhB;
  const bPub = await subtle.importKey('jwk', { ...bPubJwk, key_ops: [] }, { name: 'ECDH', namedCurve: 'P-256' }, true, []);
  console.log('ecdh', hex(await subtle.deriveBits({ name: 'ECDH', public: bPub }, a, 256)), hex(await subtle.deriveBits({ name: 'ECDH', public: bPub }, a, 100)));
  const dk = await subtle.deriveKey({ name: 'ECDH', public: bPub }, a, { name: 'AES-GCM', length: 128 }, true, ['encrypt']);
  console.log('ecdh key', hex(await subtle.exportKey('raw', dk)), bPub.usages, a.algorithm);
  try { await subtle.deriveBits({ name: 'ECDH', public: a }, a, 256); } catch (e) { console.log(e.name, e.message); }
  const pair = await subtle.generateKey({ name: 'ECDH', namedCurve: 'P-384' }, false, ['deriveBits']);
  console.log('gen ecdh', pair.publicKey.usages, pair.privateKey.usages, (await subtle.deriveBits({ name: 'ECDH', public: pair.publicKey }, pair.privateKey, null)).byteLength);
  const rp = await subtle.generateKey({ name: 'RSA-PSS', modulusLength: 1024, publicExponent: new Uint8Array([1, 0, 1]), hash: 'SHA-384' }, true, ['sign', 'verify']);
  console.log('gen pss', rp.publicKey.algorithm.name, (await subtle.exportKey('jwk', rp.publicKey)).alg);
})();
