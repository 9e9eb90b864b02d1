// events.on with an AbortSignal (a pending or later next() rejects with AbortError, an aborted signal
// throws at once) and with `close` events (the iteration ends after what came before them).
const { on, EventEmitter } = require('events');

async function main() {
  const ee = new EventEmitter();
  const ac = new AbortController();
  const seen = [];
  setTimeout(() => {
    ee.emit('tick', 1);
    ee.emit('tick', 2);
    setTimeout(() => ac.abort(), 10);
  }, 10);
  try {
    for await (const [n] of on(ee, 'tick', { signal: ac.signal })) seen.push(n);
  } catch (e) {
    console.log('aborted:', e.name, e.code, seen, ee.listenerCount('tick'), ee.listenerCount('error'));
  }
  try {
    on(ee, 'tick', { signal: AbortSignal.abort() });
  } catch (e) {
    console.log('already aborted:', e.name, e.code);
  }
  const ee2 = new EventEmitter();
  setTimeout(() => {
    ee2.emit('data', 'a');
    ee2.emit('data', 'b');
    ee2.emit('end');
    ee2.emit('data', 'late');
  }, 10);
  const got = [];
  for await (const [d] of on(ee2, 'data', { close: ['end'] })) got.push(d);
  console.log('closed by end:', got, ee2.listenerCount('data'), ee2.listenerCount('end'));
}
main();
