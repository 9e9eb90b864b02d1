// crypto KeyObject: PEM, DER and JWK forms, sign/verify (DER and IEEE P1363 ECDSA, PKCS#1 and PSS RSA,
// Ed25519), OAEP, ECDH, with fixed keys made by Node so that deterministic results equal Node's.
const crypto = require('crypto');
const { readFileSync } = require('fs');
const fx = JSON.parse(readFileSync(__dirname + '/subtle/fixtures.json'));
const msg = Buffer.from('signed by node');
const rsaPriv = crypto.createPrivateKey({ key: Buffer.from(fx.rsaPkcs8, 'base64'), format: 'der', type: 'pkcs8' });
console.log(rsaPriv.type, rsaPriv.asymmetricKeyType, rsaPriv.asymmetricKeyDetails, rsaPriv instanceof crypto.KeyObject);
const rsaPem = rsaPriv.export({ type: 'pkcs8', format: 'pem' });
console.log(rsaPem.split('\n')[0], rsaPem.length);
const rsaPub = crypto.createPublicKey(rsaPem);
const spkiPem = rsaPub.export({ type: 'spki', format: 'pem' });
const pkcs1Pem = rsaPub.export({ type: 'pkcs1', format: 'pem' });
console.log(spkiPem.split('\n')[0], pkcs1Pem.split('\n')[0], crypto.createPublicKey(pkcs1Pem).equals(rsaPub));
console.log('rsa sig', crypto.sign('sha256', msg, rsaPriv).toString('hex').slice(0, 48));
console.log('pss salt 0', crypto.sign('sha256', msg, { key: rsaPriv, padding: crypto.constants.RSA_PKCS1_PSS_PADDING, saltLength: 0 }).toString('hex').slice(0, 48));
const pssSig = crypto.sign('sha256', msg, { key: rsaPriv, padding: crypto.constants.RSA_PKCS1_PSS_PADDING });
console.log('pss verify', crypto.verify('sha256', msg, { key: rsaPub, padding: crypto.constants.RSA_PKCS1_PSS_PADDING }, pssSig), crypto.verify('sha256', msg, rsaPub, pssSig));
const ct = crypto.publicEncrypt({ key: spkiPem, oaepHash: 'sha256' }, Buffer.from('oaep'));
console.log('oaep', crypto.privateDecrypt({ key: rsaPem, oaepHash: 'sha256' }, ct).toString());
console.log('rsa jwk', Object.keys(rsaPriv.export({ format: 'jwk' })).join(), rsaPub.export({ format: 'jwk' }).e);
const ecPriv = crypto.createPrivateKey({ key: fx.ecJwk, format: 'jwk' });
const ecPub = crypto.createPublicKey(ecPriv);
console.log(ecPub.type, ecPub.asymmetricKeyDetails, JSON.stringify(ecPriv.export({ format: 'jwk' })) === JSON.stringify({ kty: 'EC', x: fx.ecJwk.x, y: fx.ecJwk.y, crv: 'P-256', d: fx.ecJwk.d }));
console.log('ecdsa node p1363 sig', crypto.verify('sha256', msg, { key: ecPub, dsaEncoding: 'ieee-p1363' }, Buffer.from(fx.ecSig, 'hex')));
const der = crypto.sign('sha256', msg, ecPriv);
console.log('ecdsa der', der[0].toString(16), crypto.verify('sha256', msg, ecPub, der), crypto.verify('sha256', Buffer.from('x'), ecPub, der));
const edPriv = crypto.createPrivateKey({ key: fx.edJwk, format: 'jwk' });
console.log('ed25519', crypto.sign(null, msg, edPriv).toString('hex').slice(0, 48), edPriv.asymmetricKeyDetails);
const edPub = crypto.createPublicKey(edPriv.export({ type: 'pkcs8', format: 'pem' }));
console.log(edPub.export({ format: 'jwk' }), edPub.export({ type: 'spki', format: 'der' }).toString('hex'));
const a = crypto.createPrivateKey({ key: fx.ecdhA, format: 'jwk' });
const { d, ...bPub } = fx.ecdhB;
const b = crypto.createPublicKey({ key: bPub, format: 'jwk' });
console.log('ecdh', crypto.diffieHellman({ privateKey: a, publicKey: b }).toString('hex'));
const secret = crypto.createSecretKey(Buffer.from('abc'));
console.log(secret.type, secret.symmetricKeySize, secret.export().toString(), secret.export({ format: 'jwk' }), crypto.createHmac('sha256', secret).update('x').digest('hex').slice(0, 16));
const { publicKey, privateKey } = crypto.generateKeyPairSync('ec', { namedCurve: 'P-384', publicKeyEncoding: { type: 'spki', format: 'pem' }, privateKeyEncoding: { type: 'pkcs8', format: 'pem' } });
console.log(typeof publicKey, privateKey.split('\n')[0], crypto.verify('sha384', msg, publicKey, crypto.sign('sha384', msg, privateKey)));
crypto.generateKeyPair('rsa', { modulusLength: 1024 }, (err, pub, priv) => {
  console.log('async pair', err, pub.type, priv.asymmetricKeyDetails.modulusLength);
  require('util').promisify(crypto.generateKeyPair)('ed25519').then(({ publicKey: p }) => console.log('promisified', p.asymmetricKeyType));
});
for (const bad of ['garbage', { key: 'x', format: 'jwk' }]) {
  try { crypto.createPublicKey(bad); } catch (e) { console.log(e.name, e.code); }
}
try { crypto.createSecretKey(5); } catch (e) { console.log(e.code, e.message); }
// createSign / createVerify, as JWT libraries use them.
const signer = crypto.createSign('RSA-SHA256');
signer.update('part one, ');
signer.update(Buffer.from('part two'));
const streamSig = signer.sign(rsaPem, 'base64');
console.log('createSign', streamSig.slice(0, 24), crypto.createVerify('RSA-SHA256').update('part one, part two').verify(spkiPem, streamSig, 'base64'),
  crypto.createVerify('sha256').update('other').verify(rsaPub, streamSig, 'base64'));
const ecSigner = crypto.createSign('SHA256').update('ec data');
const ecSig = ecSigner.sign({ key: ecPriv, dsaEncoding: 'ieee-p1363' });
console.log('ec createSign', ecSig.length, crypto.createVerify('SHA256').update('ec data').verify({ key: ecPub, dsaEncoding: 'ieee-p1363' }, ecSig));
