// events.once: resolves with the argument array, rejects on 'error', cleans up after itself, honours an
// abort signal.
const EventEmitter = require('events');
const { once } = EventEmitter;

// A minimal abort signal (an object with the members that once() uses).
function fakeSignal() {
  const listeners = new Set();
  return {
    aborted: false,
    reason: undefined,
    addEventListener(type, fn) { listeners.add(fn); },
    removeEventListener(type, fn) { listeners.delete(fn); },
    abort(reason) { this.aborted = true; this.reason = reason; for (const fn of [...listeners]) fn(); },
    get count() { return listeners.size; },
  };
}

async function main() {
  const e = new EventEmitter();
  const p = once(e, 'x');
  console.log('pending listeners', e.listenerCount('x'), e.listenerCount('error'));
  e.emit('x', 1, 2);
  console.log('resolved', await p);
  console.log('after', e.listenerCount('x'), e.listenerCount('error'));

  const q = once(e, 'x');
  e.emit('error', new Error('first'));
  await q.then(() => console.log('not reached'), (err) => console.log('rejected', err.message));
  console.log('after error', e.listenerCount('x'), e.listenerCount('error'));

  // Waiting for 'error' itself resolves with it.
  const r = once(e, 'error');
  e.emit('error', new Error('as value'));
  console.log('error as value', (await r)[0].message);

  // Abort signals.
  const s = fakeSignal();
  const t = once(e, 'never', { signal: s });
  console.log('signal listeners', s.count);
  s.abort('why');
  try {
    await t;
  } catch (err) {
    console.log(err.name, err.code, err.message, err.cause, err instanceof Error);
  }
  console.log('after abort', e.listenerCount('never'), e.listenerCount('error'), s.count);

  const done = fakeSignal();
  done.aborted = true;
  await once(e, 'never', { signal: done }).catch((err) => console.log('already aborted:', err.name, err.cause));
  console.log('nothing added', e.listenerCount('never'));

  // Objects with addEventListener are event targets: only the resolver is registered, with once.
  const target = {
    added: [],
    addEventListener(type, fn, opts) { this.added.push([type, opts]); this.fn = fn; },
  };
  const u = once(target, 'ping');
  console.log(JSON.stringify(target.added));
  target.fn({ type: 'ping' });
  console.log('target resolved', JSON.stringify(await u));
}
main();
