// Promises show their state without waiting for them.
const { inspect } = require('util');

const cases = [
  ['pending', new Promise(() => {})],
  ['fulfilled', Promise.resolve(5)],
  ['fulfilled with object', Promise.resolve({ a: [1, 2] })],
  ['fulfilled with undefined', Promise.resolve()],
  ['rejected', (() => { const p = Promise.reject(3); p.catch(() => {}); return p; })()],
  ['with key', Object.assign(Promise.resolve(1), { tag: 'x' })],
  ['subclass', (() => { class Task extends Promise {} return Task.resolve(2); })()],
];
for (const [label, value] of cases) console.log(`${label}: ${inspect(value)}`);
console.log(inspect({ nested: Promise.resolve(new Map([[1, 2]])) }));
