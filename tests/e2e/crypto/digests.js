// Digests of published test vectors through createHash and hash, with every data form and output encoding.
const crypto = require('crypto');

const vectors = [
  ['md5', '', 'd41d8cd98f00b204e9800998ecf8427e'],
  ['md5', 'abc', '900150983cd24fb0d6963f7d28e17f72'],
  ['sha1', 'abc', 'a9993e364706816aba3e25717850c26c9cd0d89d'],
  ['sha256', 'abc', 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
  ['sha384', 'abc', 'cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7'],
  ['sha512', 'abc', 'ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f'],
  ['sha256', 'abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq', '248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1'],
];
for (const [alg, data, expected] of vectors) {
  const one = crypto.createHash(alg).update(data).digest('hex');
  const split = crypto.createHash(alg).update(data.slice(0, 1)).update(data.slice(1)).digest('hex');
  console.log(alg, JSON.stringify(data), one === expected, split === expected, crypto.hash(alg, data) === expected);
}

// Names in any letter case, with or without the dash.
for (const name of ['SHA256', 'SHA-256', 'sha-256', 'Sha256']) {
  console.log(name, crypto.createHash(name).update('abc').digest('hex').slice(0, 16));
}

// Every data form digests the same bytes.
const bytes = Buffer.from('hello world');
const forms = {
  string: 'hello world',
  buffer: bytes,
  uint8: new Uint8Array(bytes),
  dataview: new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength),
  subarray: Buffer.from('xxhello worldyy').subarray(2, 13),
};
for (const [form, data] of Object.entries(forms)) {
  console.log(form, crypto.createHash('sha1').update(data).digest('hex'));
}
// A bare ArrayBuffer is not accepted: only strings and views.
try {
  crypto.createHash('sha1').update(new Uint8Array(bytes).buffer);
} catch (e) {
  console.log('arraybuffer', e.name, e.code, e.message);
}
try {
  crypto.hash('sha1', new Uint8Array(bytes).buffer);
} catch (e) {
  console.log('hash arraybuffer', e.name, e.code, e.message);
}
console.log('hex input', crypto.createHash('md5').update('616263', 'hex').digest('hex'));
console.log('latin1 input', crypto.createHash('md5').update('\u00e9', 'latin1').digest('hex'));
console.log('utf8 input', crypto.createHash('md5').update('\u00e9').digest('hex'));

// Output encodings.
const d = () => crypto.createHash('sha1').update('abc');
console.log(d().digest('base64'));
console.log(d().digest('base64url'));
console.log(d().digest());
console.log(crypto.hash('md5', 'abc', 'base64'), crypto.hash('md5', 'abc', 'buffer' === 0 ? 'x' : 'hex'));
console.log(crypto.getHashes().filter((h) => ['md5', 'sha1', 'sha256', 'sha384', 'sha512'].includes(h)));
