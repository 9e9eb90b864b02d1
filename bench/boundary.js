'use strict';
// What crosses the op boundary in bulk: Buffer base64 and hex encode+decode of 20 MiB, and md5 of 16 MB.
// Runs unchanged under node and zelk; bench/boundary.sh runs both in the same run.
const crypto = require('crypto');

function measure(name, fn, rounds = 5) {
  let best = Infinity;
  for (let i = 0; i < rounds; i++) {
    const t0 = performance.now();
    fn();
    best = Math.min(best, performance.now() - t0);
  }
  console.log(`${name.padEnd(34)} ${best.toFixed(1).padStart(8)} ms`);
}

const data = Buffer.alloc(20 * 1024 * 1024);
for (let i = 0; i < data.length; i++) data[i] = (i * 2654435761) >>> 24;
measure('base64 encode+decode 20 MiB', () => {
  if (Buffer.from(data.toString('base64'), 'base64').length !== data.length) throw new Error('base64');
});
measure('hex encode+decode 20 MiB', () => {
  if (Buffer.from(data.toString('hex'), 'hex').length !== data.length) throw new Error('hex');
});
const md5Input = data.subarray(0, 16 * 1000 * 1000);
measure('md5 of 16 MB', () => crypto.createHash('md5').update(md5Input).digest('hex'));
