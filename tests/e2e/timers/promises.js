// The promise forms of timers/promises, with abort signals.
const tp = require('timers/promises');
const timers = require('timers');
const util = require('util');

function makeSignal() {
  const listeners = [];
  const signal = {
    aborted: false,
    reason: undefined,
    addEventListener: (type, fn) => listeners.push(fn),
    removeEventListener: (type, fn) => {
      const i = listeners.indexOf(fn);
      if (i !== -1) listeners.splice(i, 1);
    },
    abort(reason) {
      signal.aborted = true;
      signal.reason = reason;
      for (const fn of listeners.splice(0)) fn();
    },
    listenerCount: () => listeners.length,
  };
  return signal;
}

function describe(err) {
  return `${err.name} ${err.code} ${err.message} cause=${err.cause}`;
}

(async () => {
  console.log('setTimeout', await tp.setTimeout(5, 'value'));
  console.log('setImmediate', await tp.setImmediate('now'));
  console.log('scheduler', await tp.scheduler.wait(2), await tp.scheduler.yield());
  console.log('promisified', await util.promisify(setTimeout)(2, 'p'), await util.promisify(setImmediate)('q'));
  console.log('timers.promises', timers.promises === tp);

  const pre = makeSignal();
  pre.abort('early');
  await tp.setTimeout(5, 'x', { signal: pre }).catch((e) => console.log('pre-aborted', describe(e)));
  await tp.setImmediate('x', { signal: pre }).catch((e) => console.log('pre-aborted immediate', describe(e)));

  const later = makeSignal();
  const pending = tp.setTimeout(10000, 'x', { signal: later });
  setTimeout(() => later.abort(), 5);
  await pending.catch((e) => console.log('aborted while waiting', describe(e)));

  const done = makeSignal();
  await tp.setTimeout(1, 'x', { signal: done });
  console.log('listener removed after firing', done.listenerCount());

  let n = 0;
  for await (const v of tp.setInterval(2, 'tick')) {
    n++;
    console.log('interval', n, v);
    if (n === 3) break;
  }

  const stop = makeSignal();
  const seen = [];
  try {
    for await (const v of tp.setInterval(2, 'slow', { signal: stop })) {
      seen.push(v);
      if (seen.length === 2) stop.abort(new Error('enough'));
    }
  } catch (e) {
    console.log('interval aborted', describe(e).replace(/cause=.*/, `cause=${e.cause.message}`), seen.length);
  }
  // An unreferenced promise timer does not keep the program alive.
  tp.setTimeout(60000, 'never', { ref: false }).then(console.log);
})();
