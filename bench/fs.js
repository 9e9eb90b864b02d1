'use strict';
// File-system throughput: 2,000 small files written then read synchronously, one 50 MB readFileSync and
// readFile, and 1,000 concurrent fs.promises.readFile calls. Runs unchanged under node and zelk;
// bench/fs.sh runs both in the same run. Work happens in a temporary directory that is removed at the end.

const fs = require('fs');

const now = typeof performance !== 'undefined' ? () => performance.now() : () => Date.now();
const dir = fs.mkdtempSync((process.env.TMPDIR || '/tmp') + '/zelk-bench-fs-');

async function measure(name, fn, rounds = 3) {
  let best = Infinity;
  for (let i = 0; i < rounds; i++) {
    const t0 = now();
    await fn(i);
    best = Math.min(best, now() - t0);
  }
  console.log(`${name.padEnd(34)} ${best.toFixed(1).padStart(8)} ms`);
}

const SMALL = 2000;
const small = 'x'.repeat(200);
const BIG = 50 * 1024 * 1024;

async function main() {
  await measure('write+read 2,000 small files sync', (round) => {
    const sub = `${dir}/small${round}`;
    fs.mkdirSync(sub);
    for (let i = 0; i < SMALL; i++) fs.writeFileSync(`${sub}/f${i}.txt`, small + i);
    let total = 0;
    for (let i = 0; i < SMALL; i++) total += fs.readFileSync(`${sub}/f${i}.txt`, 'utf8').length;
    if (total < SMALL * small.length) throw new Error('short read');
  });

  const big = Buffer.alloc(BIG, 'abcdefgh');
  fs.writeFileSync(`${dir}/big`, big);
  await measure('readFileSync 50 MB', () => {
    if (fs.readFileSync(`${dir}/big`).length !== BIG) throw new Error('short read');
  });
  await measure('fs.promises.readFile 50 MB', async () => {
    if ((await fs.promises.readFile(`${dir}/big`)).length !== BIG) throw new Error('short read');
  });

  await measure('1,000 concurrent promises.readFile', async () => {
    const all = [];
    for (let i = 0; i < 1000; i++) all.push(fs.promises.readFile(`${dir}/small0/f${i}.txt`, 'utf8'));
    const texts = await Promise.all(all);
    if (texts.length !== 1000) throw new Error('missing results');
  });

  fs.rmSync(dir, { recursive: true });
}

main();
