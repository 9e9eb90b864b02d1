// util.inspect of a nested 1,000-key object, 1,000 times (the count is the first argument).
//   build/zelk bench/inspect.js [count]     node bench/inspect.js [count]
const { inspect } = require('util');

const argv = typeof process !== 'undefined' && process.argv ? process.argv : [];
const count = Number(argv[2] || 1000);
const obj = {};
for (let i = 0; i < 1000; i++) {
  obj[`key${i}`] = {
    id: i,
    name: `item ${i}`,
    tags: ['alpha', 'beta'],
    meta: { even: i % 2 === 0, score: i / 7 },
  };
}
const start = Date.now();
let chars = 0;
for (let i = 0; i < count; i++) chars += inspect(obj).length;
const ms = Date.now() - start;
console.log(`inspect x${count}: ${ms} ms total, ${(ms / count).toFixed(2)} ms each, ${chars / count} chars`);
