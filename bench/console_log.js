'use strict';
// console.log of 100,000 (or argv[2]) small nested objects; run with stdout to /dev/null.
const n = Number(process.argv[2] || 100000);
for (let i = 0; i < n; i++) {
  console.log({ id: i, name: 'item', tags: ['a', 'b'], pos: { x: i % 7, y: 1.5 }, ok: true });
}
