// querystring.parse (and decode): repeated keys, separators, key limits, "+" and malformed escapes.
const qs = require('querystring');
const show = (o) => JSON.stringify(o) + (Object.getPrototypeOf(o) === null ? ' (no prototype)' : '');
const cases = [
  ['a=1&a=2&b'],
  ['a=1&a=2&a=3'],
  ['a:1;b:2', ';', ':'],
  ['a=1&b=2&c=3', null, null, { maxKeys: 1 }],
  ['a=1&&&b=2', null, null, { maxKeys: 3 }],
  ['a=1&b=2', null, null, { maxKeys: 0 }],
  ['a=1&b=2', null, null, { maxKeys: -1 }],
  ['a+b=c+d%2Be'],
  ['x=%E0%A4%A&y=%zz&z=%u0041'],
  ['k=a=b'],
  ['=v&k='],
  ['__proto__=1&constructor=2'],
  ['a=%C3%A9&%F0%9F%98%80=1'],
  ['a<>1||b<>2', '||', '<>'],
  ['a=1&b=2', '&', '=', { decodeURIComponent: (s) => s.toUpperCase() }],
  [''],
  [42],
  [undefined],
];
for (const args of cases) console.log(JSON.stringify(args[0]), '->', show(qs.parse(...args)));
const many = Array.from({ length: 1005 }, (_, i) => `k${i}=${i}`).join('&');
console.log(Object.keys(qs.parse(many)).length, qs.decode === qs.parse);
console.log(qs.unescape('%E0%A4%A'), qs.unescape('a%20b'), qs.unescape('%u00e9%zz'));
// unescapeBuffer: percent escapes to bytes, "+" to a space only when asked, other units keep their low byte.
for (const t of ['a%20b+c', '%zz%4', '%e2%82%ac', '%41%', '\u20ac']) {
  console.log(JSON.stringify(t), qs.unescapeBuffer(t), qs.unescapeBuffer(t, true));
}
