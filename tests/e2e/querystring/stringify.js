// querystring.stringify (and encode): value conversion, arrays, separators and a custom encoder.
const qs = require('querystring');
const cases = [
  [{ a: 'x y', b: [1, 2], c: null }],
  [{ n: NaN, i: Infinity, f: 1.5, big: 10n, t: true, u: undefined, o: { k: 1 }, fn() {}, s: Symbol.iterator }],
  [{ empty: [], e: '' }],
  [{ 'k&=': "v!'()*~ é€" }],
  [{ a: 1, b: 2 }, ';', ':'],
  [{ a: 1, b: 2 }, null, null],
  [{ a: 1, b: 2 }, '', ''],
  [{ a: 'x y' }, '&', '=', { encodeURIComponent: (s) => s.toUpperCase() }],
  [{ a: 'x y' }, null, null, { encodeURIComponent: 'not a function' }],
  ['a string'],
  [42],
  [null],
  [[5, 6]],
];
for (const args of cases) {
  console.log(qs.stringify(...args));
}
console.log(qs.encode === qs.stringify, qs.escape('a b!\'()*~-_.'), qs.escape('é€𝄞'));
try {
  qs.escape('\ud800');
} catch (err) {
  console.log(err.name);
}
try {
  qs.stringify({ bad: '\udfff' });
} catch (err) {
  console.log(err.name);
}
// A replaced escape is what stringify uses by default.
const original = qs.escape;
qs.escape = (s) => `<${s}>`;
console.log(qs.stringify({ a: 1 }));
qs.escape = original;
