// util.types predicates over a table of values (also the util/types module).
const { types } = require('util');
console.log(require('util/types') === types, require('node:util/types') === types);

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
  generatorObject: (function* gen() {})(),
  boxedSymbol: Object(Symbol('s')),
  boxedBigInt: Object(10n),
  boxedBoolean: new Boolean(false),
  shared: new SharedArrayBuffer(8),
  proxy: new Proxy({}, {}),
  uint8Clamped: new Uint8ClampedArray(1),
  bigInt64: new BigInt64Array(1),
  fakeDate: Object.create(Date.prototype),
  fakeMap: Object.setPrototypeOf({}, Map.prototype),
  number: 7,
  nullValue: null,
};
const predicates = Object.keys(types);
console.log(predicates.join(' '));
for (const [name, value] of Object.entries(samples)) {
  const hits = predicates.filter((p) => types[p](value));
  console.log(`${name}: ${hits.join(' ') || '-'}`);
}
