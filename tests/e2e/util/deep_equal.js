// util.isDeepStrictEqual over a table of value pairs.
const { isDeepStrictEqual } = require('util');

const selfA = { name: 'x' };
selfA.self = selfA;
const selfB = { name: 'x' };
selfB.self = selfB;
const selfC = { name: 'y' };
selfC.self = selfC;
const sym = Symbol('k');
const err1 = new TypeError('m');
const err2 = new TypeError('m');
err2.extra = 1;
const re = /a/g;
const reMoved = /a/g;
reMoved.lastIndex = 1;

const cases = [
  ['0 vs -0', 0, -0],
  ['NaN vs NaN', NaN, NaN],
  ['1 vs "1"', 1, '1'],
  ['same string', 'abc', 'abc'],
  ['nested objects', { a: [1, { b: 2 }], c: 'x' }, { c: 'x', a: [1, { b: 2 }] }],
  ['different value', { a: 1 }, { a: 2 }],
  ['extra key', { a: 1 }, { a: 1, b: undefined }],
  ['null prototype', { a: 1 }, Object.assign(Object.create(null), { a: 1 })],
  ['arrays', [1, 2, 3], [1, 2, 3]],
  ['array vs array-like', [1], { 0: 1, length: 1 }],
  ['holes', [1, , 3], [1, undefined, 3]],
  ['lengths', new Array(2), []],
  ['self-containing', selfA, selfB],
  ['self-containing, different', selfA, selfC],
  ['Uint8Array vs Int8Array', new Uint8Array([1, 2]), new Int8Array([1, 2])],
  ['Uint16Arrays', new Uint16Array([1, 258]), new Uint16Array([1, 258])],
  ['Uint16Arrays differ', new Uint16Array([1, 258]), new Uint16Array([1, 259])],
  ['ArrayBuffers differ', new Uint8Array([1]).buffer, new Uint8Array([2]).buffer],
  ['dates', new Date(5), new Date(5)],
  ['dates differ', new Date(5), new Date(6)],
  ['regexps', /a/g, /a/g],
  ['regexp flags', /a/g, /a/i],
  ['regexp lastIndex', re, reMoved],
  ['errors', new TypeError('m'), new TypeError('m')],
  ['error messages', new Error('a'), new Error('b')],
  ['error extra key', err1, err2],
  ['boxed numbers', new Number(1), new Number(1)],
  ['boxed numbers differ', new Number(1), new Number(2)],
  ['boxed string vs string', new String('a'), 'a'],
  ['maps', new Map([[1, { a: 1 }], ['k', 2]]), new Map([['k', 2], [1, { a: 1 }]])],
  ['map object keys', new Map([[{ k: 1 }, 'v']]), new Map([[{ k: 1 }, 'v']])],
  ['map values differ', new Map([[1, 'a']]), new Map([[1, 'b']])],
  ['sets', new Set([1, 2, { a: 1 }]), new Set([{ a: 1 }, 2, 1])],
  ['sets differ', new Set([1, 2]), new Set([1, 3])],
  ['symbol keys', { [sym]: 1 }, { [sym]: 1 }],
  ['symbol keys differ', { [sym]: 1 }, { [sym]: 2 }],
  ['functions', () => {}, () => {}],
  ['object vs array', {}, []],
  ['class instances', new (class A {})(), new (class A {})()],
];
for (const [label, a, b] of cases) {
  console.log(`${label}: ${isDeepStrictEqual(a, b)}`);
}
