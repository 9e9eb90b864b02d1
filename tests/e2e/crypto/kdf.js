// pbkdf2 and scrypt: known vectors in both forms, the new digests, getHashes, randomFill, argument errors.
const crypto = require('crypto');

const vectors = [
  ['pbkdf2 sha1 1', () => crypto.pbkdf2Sync('password', 'salt', 1, 20, 'sha1')],
  ['pbkdf2 sha1 4096', () => crypto.pbkdf2Sync('password', 'salt', 4096, 20, 'sha1')],
  ['pbkdf2 sha256 long key', () => crypto.pbkdf2Sync('passwordPASSWORDpassword', 'saltSALTsaltSALTsaltSALTsaltSALTsalt', 4096, 40, 'sha256')],
  ['pbkdf2 sha512 buffers', () => crypto.pbkdf2Sync(Buffer.from([0, 1, 2]), new Uint8Array([9, 8]), 2, 64, 'sha512')],
  ['pbkdf2 empty password, keylen 0', () => crypto.pbkdf2Sync('', 'salt', 1, 0, 'sha256')],
  ['pbkdf2 sha3-256', () => crypto.pbkdf2Sync('p', 's', 3, 16, 'sha3-256')],
  ['scrypt empty', () => crypto.scryptSync('', '', 64, { N: 16, r: 1, p: 1 })],
  ['scrypt password/NaCl', () => crypto.scryptSync('password', 'NaCl', 64, { cost: 1024, blockSize: 8, parallelization: 16 })],
  ['scrypt defaults', () => crypto.scryptSync('p', 's', 16)],
  ['scrypt zero means default', () => crypto.scryptSync('p', 's', 16, { r: 0 })],
];
for (const [label, fn] of vectors) console.log(label, fn().toString('hex'));

for (const name of ['sha224', 'sha3-256', 'sha3-384', 'sha3-512', 'sha512-256', 'SHA3-256', 'RSA-SHA256', 'sha512-224']) {
  console.log(name, crypto.createHash(name).update('abc').digest('hex'), crypto.hash(name, ''));
}
console.log('hmac sha3-256', crypto.createHmac('sha3-256', 'key').update('abc').digest('base64'));
const hashes = crypto.getHashes();
console.log('getHashes', ['sha224', 'sha3-256', 'sha512-256', 'md5'].every((h) => hashes.includes(h)),
  hashes.every((h) => typeof crypto.createHash(h).update('x').digest === 'function'));

function attempt(label, fn) {
  try {
    console.log(label, 'returned', fn());
  } catch (e) {
    console.log(label, e.name, e.code, e.message);
  }
}
attempt('createHash nope', () => crypto.createHash('nope'));
attempt('iterations 0', () => crypto.pbkdf2Sync('p', 's', 0, 10, 'sha1'));
attempt('iterations 1.5', () => crypto.pbkdf2Sync('p', 's', 1.5, 10, 'sha1'));
attempt('keylen -1', () => crypto.pbkdf2Sync('p', 's', 1, -1, 'sha1'));
attempt('no digest', () => crypto.pbkdf2Sync('p', 's', 1, 10));
attempt('bad digest', () => crypto.pbkdf2Sync('p', 's', 1, 10, 'nope'));
attempt('password number', () => crypto.pbkdf2Sync(1, 's', 1, 10, 'sha1'));
attempt('pbkdf2 no callback', () => crypto.pbkdf2('p', 's', 1, 10, 'sha1'));
attempt('scrypt N 3', () => crypto.scryptSync('p', 's', 16, { N: 3 }));
attempt('scrypt over maxmem', () => crypto.scryptSync('p', 's', 16, { N: 2 ** 20 }));
attempt('scrypt N and cost', () => crypto.scryptSync('p', 's', 16, { N: 16, cost: 16 }));
attempt('scrypt keylen -1', () => crypto.scryptSync('p', 's', -1));
attempt('randomFill no callback', () => crypto.randomFill(Buffer.alloc(4)));
attempt('randomFill number', () => crypto.randomFill(5, () => {}));

// The callback forms run one after another so that the order of the lines does not depend on timing.
let sync = true;
crypto.pbkdf2('password', 'salt', 2, 20, 'sha1', (err, key) => {
  console.log('pbkdf2 async', err, key.toString('hex'), sync);
  crypto.scrypt('password', 'NaCl', 32, { N: 1024, r: 8, p: 16 }, (err, key) => {
    console.log('scrypt async', err, key.toString('hex'));
    crypto.scrypt('p', 's', 8, (err, key) => {
      console.log('scrypt async defaults', err, key.length);
      const buf = new Uint32Array(4);
      crypto.randomFill(buf, 1, 2, (err, out) => {
        console.log('randomFill', err, out === buf, buf[0] === 0 && buf[3] === 0);
        crypto.randomFill(new ArrayBuffer(8), (err, out) => console.log('randomFill arraybuffer', err, out.byteLength));
      });
    });
  });
});
sync = false;
