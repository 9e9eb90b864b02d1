// Hash and Hmac life cycle: copies, repeated HMAC digests, chunks that change after update.
const crypto = require('crypto');

const finished = crypto.createHash('sha256').update('ab');
const before = finished.copy();
console.log(finished.digest('hex'));
console.log(finished.copy().update('c').digest('hex'));
console.log(before.update('c').digest('hex') === crypto.hash('sha256', 'abc'));

const mac = crypto.createHmac('sha256', 'k').update('data');
const first = mac.digest('hex');
console.log(first === mac.digest('hex'), mac.digest().length);
console.log(mac.update('more').digest('hex') === crypto.createHmac('sha256', 'k').update('datamore').digest('hex'));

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
