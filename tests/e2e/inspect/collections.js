// Map, Set, their iterators, WeakMap and WeakSet.
const { inspect } = require('util');

const cases = [
  ['map', new Map([['a', 1]])],
  ['map of objects', new Map([[{ k: 1 }, [1, 2]], ['s', new Set(['v'])]])],
  ['empty map', new Map()],
  ['set', new Set([1, 'two', { three: 3 }])],
  ['empty set', new Set()],
  ['map iterator', new Map([[1, 2]]).keys()],
  ['map entries', new Map([[1, 2]]).entries()],
  ['set iterator', new Set([1]).values()],
  ['weak map', new WeakMap()],
  ['weak set', new WeakSet()],
  ['map subclass', new (class Registry extends Map {})([[1, 2]])],
  ['set subclass', new (class Bag extends Set {})()],
  ['map with keys', Object.assign(new Map([[1, 2]]), { extra: true })],
  ['null prototype map', Object.setPrototypeOf(new Map([[1, 2]]), null)],
  ['null prototype set', Object.setPrototypeOf(new Set([1]), null)],
];
for (const [label, value] of cases) console.log(`${label}: ${inspect(value)}`);

const many = new Set(Array.from({ length: 5 }, (_, i) => i));
console.log(inspect(many, { maxArrayLength: 2 }));
console.log(inspect(new Map([[1, 1], [2, 2], [3, 3]]), { maxArrayLength: 1 }));
console.log(inspect(new Map([[1, { a: { b: { c: 1 } } }]])));
// An iterator is never advanced by inspection.
const it = new Set(['first', 'second']).values();
inspect(it);
console.log(it.next().value);
// node-differs-line "iterator:": the engine offers no way to read the entries left in a Map or Set iterator without advancing it
// node-differs-line "map entries:": the engine offers no way to read the entries left in a Map or Set iterator (or tell entries() from values()) without advancing it
