'use strict';
// Node's timer interface over the event loop's timer table. The loop owns deadlines and ordering; this
// module keeps the callbacks by timer id and answers the loop's hooks fireTimer, startImmediates and
// runImmediate. Immediates live here entirely; the loop only knows how many are queued.

const { op_timer_start, op_timer_cancel, op_timer_ref, op_timer_refresh, op_set_immediates } = internal.ops;

const TIMEOUT_MAX = 2147483647;
const kRefed = Symbol('refed');
// The async context frame current when the callback was scheduled, restored around it.
const kFrame = Symbol('asyncFrame');
const customPromisify = Symbol.for('nodejs.util.promisify.custom');

// Every live timer, under its loop id and, once re-armed, also under its first id.
const timers = new Map();
let queue = [];
let phase = [];
let phaseIndex = 0;
let promisesModule;

function timersPromises() {
  promisesModule ??= require('timers/promises');
  return promisesModule;
}

function uncaught(err) {
  internal.uncaught(err, false);
}

// Accessors of a Timeout's private state, for the module functions below; set by the class.
let loopIdOf;
let untrack;

// A Timeout keeps its flag and ids in private fields: they stay out of the inspected form, and adding
// them costs far less than defining non-enumerable properties.
class Timeout {
  #refed = true;
  // The id that +timer gives and clearTimeout accepts.
  #id;
  // The id of the loop's timer entry. It equals #id until a fired one-shot timer is re-armed by refresh(),
  // which needs a new entry; the timer keeps answering to its first id.
  #loopId;

  static {
    loopIdOf = (timer) => (#loopId in timer ? timer.#loopId : undefined);
    untrack = (timer) => {
      timers.delete(timer.#loopId);
      timers.delete(timer.#id);
    };
  }

  constructor(callback, delay, args, repeat) {
    delay *= 1;
    if (!(delay >= 1 && delay <= TIMEOUT_MAX)) {
      if (delay > TIMEOUT_MAX) {
        process.emitWarning(
          `${delay} does not fit into a 32-bit signed integer.\nTimeout duration was set to 1.`,
          'TimeoutOverflowWarning',
        );
      }
      delay = 1;
    }
    this._idleTimeout = delay;
    this._onTimeout = callback;
    this._timerArgs = args;
    this._repeat = repeat ? delay : null;
    this._destroyed = false;
    this[kFrame] = internal.getAsyncFrame();
    const id = op_timer_start(delay, repeat);
    this.#id = id;
    this.#loopId = id;
    timers.set(id, this);
  }

  refresh() {
    if (!this._destroyed) {
      op_timer_refresh(this.#loopId);
    } else if (this._onTimeout !== null) {
      // A one-shot timer that has fired (inside its own callback or later) starts again, as in Node;
      // its loop entry is gone, so it gets a new one. A cleared timer stays cleared.
      const id = op_timer_start(this._idleTimeout, false);
      if (!this.#refed) op_timer_ref(id, false);
      this.#loopId = id;
      this._destroyed = false;
      timers.set(id, this);
      timers.set(this.#id, this);
    }
    return this;
  }

  unref() {
    if (!this._destroyed) op_timer_ref(this.#loopId, false);
    this.#refed = false;
    return this;
  }

  ref() {
    if (!this._destroyed) op_timer_ref(this.#loopId, true);
    this.#refed = true;
    return this;
  }

  hasRef() {
    return this.#refed;
  }

  close() {
    clearTimeout(this);
    return this;
  }

  [Symbol.toPrimitive]() {
    return this.#id;
  }
}

class Immediate {
  constructor(callback, args) {
    this._onImmediate = callback;
    this._argv = args;
    this._destroyed = false;
    this[kRefed] = true;
    this[kFrame] = internal.getAsyncFrame();
  }

  // The loop counts every queued immediate, so these only keep the flag for hasRef().
  ref() {
    this[kRefed] = true;
    return this;
  }

  unref() {
    this[kRefed] = false;
    return this;
  }

  hasRef() {
    return this[kRefed];
  }
}

if (typeof Symbol.dispose === 'symbol') {
  Timeout.prototype[Symbol.dispose] = function () {
    clearTimeout(this);
  };
  Immediate.prototype[Symbol.dispose] = function () {
    clearImmediate(this);
  };
}

function restArgs(args, from) {
  return args.length > from ? Array.prototype.slice.call(args, from) : undefined;
}

function setTimeout(callback, delay) {
  internal.errors.validateFunction(callback, 'callback');
  return new Timeout(callback, delay, restArgs(arguments, 2), false);
}

function setInterval(callback, delay) {
  internal.errors.validateFunction(callback, 'callback');
  return new Timeout(callback, delay, restArgs(arguments, 2), true);
}

function clearTimeout(timer) {
  if (timer && timer._onTimeout) {
    const loopId = loopIdOf(timer);
    if (loopId === undefined) return;
    timer._onTimeout = null;
    timer._destroyed = true;
    op_timer_cancel(loopId);
    untrack(timer);
    return;
  }
  if (typeof timer === 'number' || typeof timer === 'string') {
    const found = timers.get(Number(timer));
    if (found) clearTimeout(found);
  }
}

function setImmediate(callback) {
  internal.errors.validateFunction(callback, 'callback');
  const immediate = new Immediate(callback, restArgs(arguments, 1));
  queue.push(immediate);
  op_set_immediates(queue.length);
  return immediate;
}

function clearImmediate(immediate) {
  if (!immediate || immediate._destroyed) return;
  immediate._destroyed = true;
  const index = queue.indexOf(immediate);
  if (index !== -1) {
    queue.splice(index, 1);
    op_set_immediates(queue.length);
  }
}

Object.defineProperty(setTimeout, customPromisify, {
  value: function setTimeout(delay, value, options) {
    return timersPromises().setTimeout(delay, value, options);
  },
  enumerable: true,
  writable: true,
  configurable: true,
});

Object.defineProperty(setImmediate, customPromisify, {
  value: function setImmediate(value, options) {
    return timersPromises().setImmediate(value, options);
  },
  enumerable: true,
  writable: true,
  configurable: true,
});

internal.fireTimer = function fireTimer(id) {
  const timer = timers.get(id);
  // A timer cleared earlier in the same batch still has its event queued; it is skipped here.
  if (timer === undefined || loopIdOf(timer) !== id) return;
  if (timer._repeat === null) {
    timer._destroyed = true;
    untrack(timer);
  }
  const args = timer._timerArgs;
  const frame = timer[kFrame];
  const outer = internal.getAsyncFrame();
  if (frame !== outer) internal.setAsyncFrame(frame);
  try {
    if (args === undefined) timer._onTimeout();
    else timer._onTimeout(...args);
  } catch (err) {
    uncaught(err);
  } finally {
    if (frame !== outer) internal.setAsyncFrame(outer);
  }
};

internal.startImmediates = function startImmediates() {
  phase = queue;
  phaseIndex = 0;
  queue = [];
  op_set_immediates(0);
  return phase.length;
};

internal.runImmediate = function runImmediate() {
  const immediate = phase[phaseIndex];
  phase[phaseIndex++] = undefined;
  if (immediate === undefined || immediate._destroyed) return;
  immediate._destroyed = true;
  const args = immediate._argv;
  const frame = immediate[kFrame];
  const outer = internal.getAsyncFrame();
  if (frame !== outer) internal.setAsyncFrame(frame);
  try {
    if (args === undefined) immediate._onImmediate();
    else immediate._onImmediate(...args);
  } catch (err) {
    uncaught(err);
  } finally {
    if (frame !== outer) internal.setAsyncFrame(outer);
  }
};

module.exports = {
  setTimeout,
  clearTimeout,
  setInterval,
  clearInterval: clearTimeout,
  setImmediate,
  clearImmediate,
  Timeout,
  Immediate,
  get promises() {
    return timersPromises();
  },
};
