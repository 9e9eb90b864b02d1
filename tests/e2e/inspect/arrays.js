// Arrays: empty, nested, sparse, extra keys, long arrays and the grouping of many short entries.
const { inspect } = require('util');

const range = (n, from = 1) => Array.from({ length: n }, (_, i) => i + from);
const cases = [
  ['three numbers', [1, 2, 3]],
  ['empty', []],
  ['nested', [[1, [2, [3]]]]],
  ['holes', [1, , 3]],
  ['leading and trailing holes', [, , 1, , ,]],
  ['only holes', new Array(5)],
  ['one hole', new Array(1)],
  ['extra keys', Object.assign([1, 2], { x: 'y', 'a b': 1 })],
  ['only extra keys', Object.assign([], { k: 1 })],
  ['mixed types', [1, 'a', null, undefined, true, {}, []]],
  ['subclass', new (class MyArray extends Array {})(1, 2)],
  ['empty subclass', new (class Stack extends Array {})()],
];
for (const [label, value] of cases) console.log(`${label}: ${inspect(value)}`);

console.log(inspect(range(7)));
console.log(inspect(range(26)));
console.log(inspect(range(101, 0)));
console.log(inspect(range(30).map((i) => `item${i}`)));
console.log(inspect(range(10).map((i) => ({ id: i }))));
console.log(inspect(range(8).map((i) => (i % 2 ? 'x' : i))));
console.log(inspect([1n, 22n, 333n, 4n, 5n, 6n, 7n]));
console.log(inspect(range(7).map((i) => 'long entry number ' + i)));
console.log(inspect(range(5), { maxArrayLength: 2 }));
console.log(inspect(range(3), { maxArrayLength: 0 }));
console.log(inspect([1, , 3, , 5], { maxArrayLength: 2 }));
console.log(inspect(range(120), { maxArrayLength: null }).split('\n').length);
console.log(inspect([1, 2], { showHidden: true }));
