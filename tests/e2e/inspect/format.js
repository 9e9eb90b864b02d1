// util.format and its placeholders.
const util = require('util');
const { format } = util;

class WithToString {
  toString() {
    return 'custom toString';
  }
}
const framed = new Error('in string');
framed.stack = 'Error: in string\n    at f (file.js:1:2)';
const circular = {};
circular.me = circular;
const cases = [
  ['%s:%d', 'a', 1, 'x'],
  ['%%'],
  ['%% %s', 'a'],
  [1, 'a'],
  ['%j', circular],
  ['%s', new WithToString()],
  ['%s', { a: { b: 1 } }],
  ['%s', -0],
  ['%s', 12n],
  ['%s', null],
  ['%s', undefined],
  ['%s', Symbol('sym')],
  ['%s', [1, [2, [3]]]],
  ['%s', framed],
  ['%s', new Date(0)],
  ['%s', function fn() {}],
  ['%s', Object.create(null)],
  ['%d', '42'],
  ['%d', -0],
  ['%d', 5n],
  ['%d', Symbol('x')],
  ['%d', {}],
  ['%i', '3.9px'],
  ['%i', 7n],
  ['%i', Symbol('x')],
  ['%f', '1.5e3'],
  ['%f', Symbol('x')],
  ['%j', { a: [1, 'b'] }],
  ['%j', undefined],
  ['%j', () => {}],
  ['%O', { a: { b: { c: { d: 1 } } } }],
  ['%o', [1]],
  ['%o', { f() {} }],
  ['%c styled', 'color: red'],
  ['%s %s', 'only one'],
  ['%x %s', 'a'],
  ['trailing %', 1],
  ['100%'],
  ['%s', 'a', { extra: 1 }, 'b'],
  ['no placeholders', { a: 1 }, 'str', 3],
  [{ first: 'object' }, 'then string'],
  [],
  ['%s'],
  ['%d%%', 50],
];
for (const args of cases) console.log(JSON.stringify(format(...args)));
console.log(JSON.stringify(format('%j', { toJSON() { return 'custom'; } })));
try {
  format('%j', { get bad() { throw new TypeError('boom'); } });
} catch (err) {
  console.log('propagates:', err.message);
}
