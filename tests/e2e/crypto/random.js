// randomBytes, randomFillSync, randomInt and randomUUID: sizes, ranges, formats, callbacks and errors.
const crypto = require('crypto');

function attempt(label, fn) {
  try {
    console.log(label, fn());
  } catch (e) {
    console.log(label, e.name, e.code, e.message);
  }
}

attempt('randomBytes(0)', () => crypto.randomBytes(0));
attempt('randomBytes(16) length', () => crypto.randomBytes(16).length);
attempt('randomBytes is Buffer', () => Buffer.isBuffer(crypto.randomBytes(4)));
for (const size of [-1, 2147483648, '8', NaN, undefined]) {
  attempt(`randomBytes(${String(size)})`, () => crypto.randomBytes(size));
}
console.log('returns', crypto.randomBytes(4, (err, buf) => console.log('callback', err, buf.length)));

// randomFillSync fills only the requested window of the caller's memory.
const backing = Buffer.alloc(12);
const view = backing.subarray(2, 10);
crypto.randomFillSync(view, 2, 4);
const zeroes = (b) => [...b].map((x) => (x === 0 ? 0 : 1)).join('');
console.log('window untouched outside', zeroes(backing.subarray(0, 4)), zeroes(backing.subarray(8)));
const ab = new ArrayBuffer(4);
console.log('ArrayBuffer returned', crypto.randomFillSync(ab) === ab);

// randomInt: every value of a small range shows up and none outside it.
const seen = new Set();
for (let i = 0; i < 500; i++) seen.add(crypto.randomInt(10));
console.log('randomInt(10)', [...seen].sort((a, b) => a - b).join(','));
const between = new Set();
for (let i = 0; i < 300; i++) between.add(crypto.randomInt(-3, 2));
console.log('randomInt(-3, 2)', [...between].sort((a, b) => a - b).join(','));
attempt('randomInt(5, 5)', () => crypto.randomInt(5, 5));
attempt('randomInt(7, 2)', () => crypto.randomInt(7, 2));
console.log('returns', crypto.randomInt(3, (err, n) => console.log('int callback', err, n >= 0 && n < 3)));

// randomUUID: version 4, RFC 4122 variant, lower-case hex, all different.
const ids = new Set();
let wellFormed = true;
for (let i = 0; i < 200; i++) {
  const id = crypto.randomUUID();
  ids.add(id);
  if (!/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(id)) wellFormed = false;
}
console.log('uuid well formed', wellFormed, 'distinct', ids.size);
console.log('sync line before callbacks');

// Bounds that cannot give whole, evenly drawn numbers are refused.
for (const args of [[0.5], [1, '5'], ['a', 3], [0, 2 ** 48], [-(2 ** 47), 2 ** 47 - 1]]) {
  attempt(`randomInt(${args.map(String).join(', ')})`, () => typeof crypto.randomInt(...args));
}
