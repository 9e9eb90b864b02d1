'use strict';
// Timer throughput: 100,000 setImmediate round trips (each immediate schedules the next), a batch of
// 100,000 immediates queued at once, and 100,000 timeouts created and cleared.
// Runs unchanged under node and zelk; bench/timers.sh runs both.

const now = typeof performance !== 'undefined' ? () => performance.now() : () => Date.now();
const N = 100000;

function report(name, ms) {
  console.log(`${name.padEnd(34)} ${ms.toFixed(1).padStart(8)} ms`);
}

function roundTrips(done) {
  const t0 = now();
  let left = N;
  const step = () => {
    if (--left > 0) setImmediate(step);
    else {
      report('setImmediate round trips x 100k', now() - t0);
      done();
    }
  };
  setImmediate(step);
}

function batch(done) {
  const t0 = now();
  let left = N;
  const step = () => {
    if (--left === 0) {
      report('setImmediate batch of 100k', now() - t0);
      done();
    }
  };
  for (let i = 0; i < N; i++) setImmediate(step);
}

function createAndClear(done) {
  const t0 = now();
  const noop = () => {};
  for (let i = 0; i < N; i++) clearTimeout(setTimeout(noop, 1000));
  report('setTimeout + clearTimeout x 100k', now() - t0);
  done();
}

const steps = [roundTrips, batch, createAndClear];
(function next() {
  const step = steps.shift();
  if (step) step(next);
})();
