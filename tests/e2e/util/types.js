// util.types predicates over a table of values.
const { types } = require('util');

function args() { return arguments; }
const samples = {
  promise: Promise.resolve(),
  date: new Date(),
  regexp: /x/,
  map: new Map(),
  set: new Set(),
  weakMap: new WeakMap(),
  weakSet: new WeakSet(),
  error: new RangeError('r'),
  uint8: new Uint8Array(2),
  float64: new Float64Array(1),
  arrayBuffer: new ArrayBuffer(4),
  dataView: new DataView(new ArrayBuffer(2)),
  asyncFn: async () => {},
  generatorFn: function* gen() {},
  asyncGeneratorFn: async function* agen() {},
  plainFn: function () {},
  boxedNumber: new Number(3),
  boxedString: new String('s'),
  mapIterator: new Map().keys(),
  setIterator: new Set().values(),
  arguments: args(1, 2),
  plainObject: {},
  number: 7,
  nullValue: null,
};
const predicates = Object.keys(types);
console.log(predicates.join(' '));
for (const [name, value] of Object.entries(samples)) {
  const hits = predicates.filter((p) => types[p](value));
  console.log(`${name}: ${hits.join(' ') || '-'}`);
}
