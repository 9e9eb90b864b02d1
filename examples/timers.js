// Timers, immediates, next-ticks and promises, in the order Node runs them.
const { setTimeout: sleep } = require('timers/promises');

setTimeout(() => console.log('timeout 0'), 0);
setImmediate(() => console.log('immediate'));
process.nextTick(() => console.log('next tick'));
Promise.resolve().then(() => console.log('promise job'));

(async () => {
  await sleep(20);
  console.log('slept 20 ms');
  const started = Date.now();
  const ticker = setInterval(() => {
    console.log('tick');
    if (Date.now() - started > 25) clearInterval(ticker);
  }, 10);
})();
console.log('main script done');
