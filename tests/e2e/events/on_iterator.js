// events.on: an async iterator over the argument arrays of an event.
const EventEmitter = require('events');
const { on } = EventEmitter;

async function main() {
  const e = new EventEmitter();
  const it = on(e, 'data');
  console.log(it[Symbol.asyncIterator]() === it, e.listenerCount('data'), e.listenerCount('error'));

  // Queued before reading, and read while pending.
  e.emit('data', 1);
  e.emit('data', 2, 3);
  console.log(JSON.stringify(await it.next()), JSON.stringify(await it.next()));
  const pending = it.next();
  e.emit('data', 'late');
  console.log(JSON.stringify(await pending));

  // for await with break removes the listeners.
  setTimeout(() => { e.emit('data', 'a'); e.emit('data', 'b'); e.emit('data', 'c'); }, 1);
  for await (const [v] of it) {
    console.log('got', v);
    if (v === 'b') break;
  }
  console.log('after break', e.listenerCount('data'), e.listenerCount('error'));
  console.log(JSON.stringify(await it.next()));

  // An 'error' ends the iteration: a pending read rejects, later reads are done.
  const f = new EventEmitter();
  const it2 = on(f, 'data');
  const read = it2.next();
  f.emit('error', new Error('stop'));
  await read.catch((err) => console.log('rejected', err.message));
  console.log(JSON.stringify(await it2.next()), f.listenerCount('data'));

  // An error with no pending read is stored and given to the next read (after queued values).
  const g = new EventEmitter();
  const it3 = on(g, 'data');
  g.emit('data', 'queued');
  g.emit('error', new Error('stored'));
  console.log(JSON.stringify(await it3.next()));
  await it3.next().catch((err) => console.log('stored error', err.message));
  console.log(JSON.stringify(await it3.next()));
}
main();
