// Typed arrays, ArrayBuffer and DataView.
const { inspect } = require('util');

const cases = [
  ['uint8', new Uint8Array([1, 2, 3])],
  ['empty float64', new Float64Array(0)],
  ['int16 negative', new Int16Array([-1, 300])],
  ['float32', new Float32Array([0.5, -0])],
  ['bigint64', new BigInt64Array([1n, -2n])],
  ['subclass', new (class Bytes extends Uint8Array {})(2)],
  ['extra key', Object.assign(new Uint16Array(1), { tag: 'x' })],
  ['array buffer', new ArrayBuffer(2)],
  ['array buffer bytes', new Uint8Array([0, 15, 16, 255]).buffer],
  ['empty array buffer', new ArrayBuffer(0)],
  ['data view', new DataView(new ArrayBuffer(2), 1)],
];
for (const [label, value] of cases) console.log(`${label}: ${inspect(value)}`);

console.log(inspect(new Uint8Array(120)));
console.log(inspect(new Uint8Array(3), { showHidden: true }));
console.log(inspect(new Uint8Array(0), { showHidden: true }));
console.log(inspect(new ArrayBuffer(5), { maxArrayLength: 2 }));
console.log(inspect(new ArrayBuffer(3), { maxArrayLength: 2 }));
console.log(inspect(new Int32Array(5), { maxArrayLength: 3 }));
const detached = new ArrayBuffer(4);
structuredClone(detached, { transfer: [detached] });
console.log(inspect(detached));
