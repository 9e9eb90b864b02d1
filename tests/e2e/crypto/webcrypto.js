// The Web Crypto object: getRandomValues, subtle.digest, the global crypto, and the parts that are not there.
const crypto = require('crypto');

function attempt(label, fn) {
  try {
    console.log(label, fn());
  } catch (e) {
    console.log(label, e.name, e.constructor.name, e.message);
  }
}

for (const make of [() => new Uint8Array(8), () => new Int32Array(4), () => new BigInt64Array(2),
  () => new Uint8ClampedArray(3), () => Buffer.alloc(5), () => new Uint8Array(65536)]) {
  const array = make();
  attempt(`${array.constructor.name}(${array.length})`, () => crypto.getRandomValues(array) === array);
}
attempt('Float64Array', () => crypto.getRandomValues(new Float64Array(2)));
attempt('Float32Array', () => crypto.getRandomValues(new Float32Array(2)));
attempt('DataView', () => crypto.getRandomValues(new DataView(new ArrayBuffer(2))));
attempt('plain array', () => crypto.getRandomValues([1, 2]));
attempt('65537 bytes', () => crypto.getRandomValues(new Uint8Array(65537)));

console.log('global is webcrypto', globalThis.crypto === crypto.webcrypto, crypto.subtle === crypto.webcrypto.subtle);
console.log(Object.prototype.toString.call(globalThis.crypto), Object.keys(globalThis.crypto));
console.log('uuid', typeof globalThis.crypto.randomUUID(), globalThis.crypto.getRandomValues === crypto.getRandomValues);

(async () => {
  for (const alg of ['SHA-1', { name: 'SHA-512' }, 'sha-256', { name: 'sha-384' }]) {
    const out = await crypto.subtle.digest(alg, new TextEncoder().encode('abc'));
    console.log(JSON.stringify(alg), out instanceof ArrayBuffer, out.byteLength, Buffer.from(out).toString('hex').slice(0, 12));
  }
  const fromBuffer = await crypto.subtle.digest('SHA-256', new TextEncoder().encode('abc').buffer);
  console.log('ArrayBuffer input', Buffer.from(fromBuffer).toString('hex').slice(0, 12));
  const p = crypto.subtle.digest('MD4', new Uint8Array(1));
  console.log('is promise', p instanceof Promise);
  await p.catch((e) => console.log('rejected', e.message));
  attempt('createCipheriv', () => typeof crypto.createCipheriv('aes-128-cbc', Buffer.alloc(16), Buffer.alloc(16)).update);
  console.log(crypto.pbkdf2Sync('p', 's', 1, 32, 'sha256').toString('hex'));
})();
