// Plain objects, keys, class instances, null prototypes, accessors and depth.
const { inspect } = require('util');

class Point {
  constructor() {
    this.x = 1;
    this.y = 2;
  }
}
class Empty {}
const sym = Symbol('s');
const cases = [
  ['empty', {}],
  ['simple', { a: 1, b: 'two' }],
  ['key forms', { plain: 1, 'with space': 2, 'it\'s': 3, '1st': 4, _ok: 5, $d: 6, 'ünï': 7 }],
  ['symbol keys', { [sym]: 1, [Symbol()]: 2, [Symbol.iterator]: 3 }],
  ['__proto__ key', JSON.parse('{"__proto__": 1}')],
  ['class instance', new Point()],
  ['empty class instance', new Empty()],
  ['null prototype', Object.create(null)],
  ['null prototype with keys', Object.assign(Object.create(null), { a: [1] })],
  ['toStringTag', { [Symbol.toStringTag]: 'own tag is a key', a: 1 }],
  ['inherited toStringTag', new (class Tagged { get [Symbol.toStringTag]() { return 'T'; } })()],
  ['accessors', {
    get g() { return 1; },
    set s(v) {},
    get gs() { return 1; },
    set gs(v) {},
  }],
  ['methods', { f() {}, arrow: () => {}, async a() {}, *gen() {} }],
  ['undefined value', { u: undefined }],
];
for (const [label, value] of cases) console.log(`${label}: ${inspect(value)}`);

console.log(inspect({ a: { b: { c: { d: 1 } } } }));
console.log(inspect({ a: { b: { c: {} } } }));
console.log(inspect({ arr: [[[[1]]]] }));
console.log(inspect({ a: { b: { c: { d: 1 } } } }, { depth: 0 }));
console.log(inspect({ a: { b: { c: { d: { e: 1 } } } } }, { depth: null }));
console.log(inspect({ p: new Point(), n: Object.create(null) }, { depth: 0 }));
console.log(inspect({ nested: { p: new Point(), arr: [1] } }, { depth: 1 }));
console.log(inspect(Object.defineProperty({ shown: 1 }, 'hidden', { value: 2 }), { showHidden: true }));
console.log(inspect({ long1: 'a'.repeat(30), long2: 'b'.repeat(30), long3: 'c'.repeat(30) }));
console.log(inspect(Object.fromEntries(Array.from({ length: 30 }, (_, i) => [`k${i}`, i]))));
