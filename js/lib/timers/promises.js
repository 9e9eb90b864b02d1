'use strict';
// Promise forms of the timers. An abort signal is used through its aborted, reason and
// add/removeEventListener members only, so any object with that shape works as one.

const timers = require('timers');

function abortError(signal) {
  const reason = signal ? signal.reason : undefined;
  const err = new Error('The operation was aborted', reason !== undefined ? { cause: reason } : undefined);
  err.code = 'ABORT_ERR';
  err.name = 'AbortError';
  // The stack was written when the name was still "Error"; write it again under the right name.
  if (typeof Error.captureStackTrace === 'function') Error.captureStackTrace(err, abortError);
  return err;
}

function readOptions(options) {
  return options === undefined || options === null ? {} : options;
}

function setTimeout(delay, value, options) {
  const { signal, ref = true } = readOptions(options);
  if (signal && signal.aborted) return Promise.reject(abortError(signal));
  return new Promise((resolve, reject) => {
    let onAbort;
    const timer = timers.setTimeout(() => {
      if (signal) signal.removeEventListener('abort', onAbort);
      resolve(value);
    }, delay);
    if (!ref) timer.unref();
    if (signal) {
      onAbort = () => {
        timers.clearTimeout(timer);
        reject(abortError(signal));
      };
      signal.addEventListener('abort', onAbort, { once: true });
    }
  });
}

function setImmediate(value, options) {
  const { signal } = readOptions(options);
  if (signal && signal.aborted) return Promise.reject(abortError(signal));
  return new Promise((resolve, reject) => {
    const immediate = timers.setImmediate(() => resolve(value));
    if (signal) {
      signal.addEventListener('abort', () => {
        timers.clearImmediate(immediate);
        reject(abortError(signal));
      }, { once: true });
    }
  });
}

async function* setInterval(delay, value, options) {
  const { signal, ref = true } = readOptions(options);
  if (signal && signal.aborted) throw abortError(signal);
  let pending = 0;
  let wake;
  let aborted = false;
  const interval = timers.setInterval(() => {
    pending++;
    if (wake) {
      const w = wake;
      wake = undefined;
      w();
    }
  }, delay);
  if (!ref) interval.unref();
  const onAbort = () => {
    aborted = true;
    if (wake) {
      const w = wake;
      wake = undefined;
      w();
    }
  };
  if (signal) signal.addEventListener('abort', onAbort, { once: true });
  try {
    for (;;) {
      if (!aborted && pending === 0) {
        await new Promise((resolve) => {
          wake = resolve;
        });
      }
      if (aborted) throw abortError(signal);
      // Ticks that came while the consumer was busy are each yielded, not dropped.
      for (; pending > 0; pending--) yield value;
    }
  } finally {
    timers.clearInterval(interval);
    if (signal) signal.removeEventListener('abort', onAbort);
  }
}

class Scheduler {
  wait(delay, options) {
    return setTimeout(delay, undefined, options);
  }

  yield() {
    return setImmediate();
  }
}

const scheduler = new Scheduler();

module.exports = {
  setTimeout,
  setImmediate,
  setInterval,
  scheduler,
};
