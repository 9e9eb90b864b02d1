// worker_threads: start-up of a worker (until its first message), message round trips, and 4 workers each
// summing a slice of one shared Int32Array. Prints one line per figure.
//   zelk bench/worker_threads.js   |   node bench/worker_threads.js
'use strict';
const { Worker } = require('worker_threads');

const N = 4;
const LEN = 4_000_000;
const ROUND_TRIPS = 2000;

const childCode = `
const { parentPort, workerData } = require('worker_threads');
if (workerData && workerData.sab) {
  const a = new Int32Array(workerData.sab, workerData.from * 4, workerData.count);
  let s = 0;
  for (let r = 0; r < workerData.reps; r++) for (let i = 0; i < a.length; i++) s += a[i];
  parentPort.postMessage(s);
} else {
  parentPort.on('message', (m) => { if (m === null) parentPort.close(); else parentPort.postMessage(m); });
  parentPort.postMessage('ready');
}`;

function once(w, event) {
  return new Promise((resolve) => w.once(event, resolve));
}

async function startup(rounds) {
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < rounds; i++) {
    const w = new Worker(childCode, { eval: true });
    await once(w, 'message');
    w.postMessage(null);
    await once(w, 'exit');
  }
  return Number(process.hrtime.bigint() - t0) / 1e6 / rounds;
}

async function roundTrips() {
  const w = new Worker(childCode, { eval: true });
  await once(w, 'message');
  const payload = { id: 0, name: 'item', tags: ['a', 'b'], values: [1, 2, 3] };
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < ROUND_TRIPS; i++) {
    payload.id = i;
    w.postMessage(payload);
    await once(w, 'message');
  }
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  w.postMessage(null);
  await once(w, 'exit');
  return ms / ROUND_TRIPS * 1000;
}

async function sharedSum(reps) {
  const sab = new SharedArrayBuffer(LEN * 4);
  const arr = new Int32Array(sab);
  for (let i = 0; i < LEN; i++) arr[i] = i % 7;
  const t0 = process.hrtime.bigint();
  const per = LEN / N;
  const parts = await Promise.all(Array.from({ length: N }, (_, k) => {
    const w = new Worker(childCode, { eval: true, workerData: { sab, from: k * per, count: per, reps } });
    return once(w, 'message');
  }));
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  let expected = 0;
  for (let i = 0; i < LEN; i++) expected += arr[i];
  const total = parts.reduce((a, b) => a + b, 0);
  if (total !== expected * reps) throw new Error(`wrong sum ${total} != ${expected * reps}`);
  return ms;
}

(async () => {
  console.log(`worker start-up to first message: ${(await startup(20)).toFixed(2)} ms`);
  console.log(`message round trip: ${(await roundTrips()).toFixed(1)} us`);
  console.log(`4 workers summing ${LEN} shared ints x5: ${(await sharedSum(5)).toFixed(1)} ms`);
})();
