// Hash and Hmac life cycle: copies, digests after the first, chunks that change after update.
const crypto = require('crypto');

const finished = crypto.createHash('sha256').update('ab');
const before = finished.copy();
console.log(finished.digest('hex'));
for (const [label, fn] of [['copy after digest', () => finished.copy()], ['update after digest', () => finished.update('c')]]) {
  try {
    fn();
  } catch (e) {
    console.log(label, e.name, e.code, e.message);
  }
}
console.log(before.update('c').digest('hex') === crypto.hash('sha256', 'abc'));

const mac = crypto.createHmac('sha256', 'k').update('data');
const first = mac.digest('hex');
// A second HMAC digest is empty; update after it throws.
console.log(first.length, JSON.stringify(mac.digest('hex')), mac.digest().length);
try {
  mac.update('more');
} catch (e) {
  console.log('hmac update after digest', e.code);
}

// A buffer reused for every piece (the usual way of reading a file in parts) still gives the digest of
// the pieces as they were passed in.
const buf = Buffer.alloc(3);
const h = crypto.createHash('md5');
for (const piece of ['abc', 'def', 'ghi']) {
  buf.write(piece);
  h.update(buf);
}
buf.fill(0);
console.log(h.digest('hex') === crypto.hash('md5', 'abcdefghi'));
const key = Buffer.from('key');
const m2 = crypto.createHmac('sha1', key);
key.fill(0);
console.log(m2.digest('hex') === crypto.createHmac('sha1', 'key').digest('hex'));
console.log(crypto.createHash('md5') instanceof crypto.Hash, crypto.createHmac('md5', 'k') instanceof crypto.Hmac);
