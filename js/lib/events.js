'use strict';
// The "events" module: EventEmitter and the promise helpers `once` and `on`.
//
// emit() is one of the hottest paths of the runtime (process, streams, http all run through it) and the
// engine has no JIT, so two choices here are about speed:
// - Listener arrays stored in `_events` are never changed in place by this module: adding or removing a
//   listener stores a new array. An emission can therefore walk the array it read without copying it and
//   still call exactly the listeners that were registered when it started.
// - Listeners are invoked with `call` and the arguments spelled out (up to three); `apply` with an
//   argument array costs about twice as much per call in this engine.

const kCapture = Symbol('kCapture');
const kShapeMode = Symbol('shapeMode');
const kErrorMonitor = Symbol('events.errorMonitor');
const kRejection = Symbol.for('nodejs.rejection');

let defaultMaxListeners = 10;

function checkListener(listener) {
  internal.errors.validateFunction(listener, 'listener');
}

function checkMaxListeners(n, name) {
  if (typeof n !== 'number') throw internal.errors.invalidArgType(name, 'of type number', n);
  if (n < 0 || n !== n) throw internal.errors.outOfRange(name, '>= 0', n);
}

function EventEmitter(opts) {
  EventEmitter.init.call(this, opts);
}

EventEmitter.prototype._events = undefined;
EventEmitter.prototype._eventsCount = 0;
EventEmitter.prototype._maxListeners = undefined;

function init(opts) {
  let shape;
  if (this._events === undefined || this._events === Object.getPrototypeOf(this)._events) {
    this._events = { __proto__: null };
    this._eventsCount = 0;
    shape = false;
  } else {
    shape = true;
  }
  this._maxListeners = this._maxListeners || undefined;
  this[kShapeMode] = shape;
  this[kCapture] = opts && opts.captureRejections !== undefined ? !!opts.captureRejections : captureRejectionsDefault;
}

EventEmitter.prototype.setMaxListeners = function setMaxListeners(n) {
  checkMaxListeners(n, 'setMaxListeners');
  this._maxListeners = n;
  return this;
};

function maxListenersOf(that) {
  return that._maxListeners === undefined ? defaultMaxListeners : that._maxListeners;
}

EventEmitter.prototype.getMaxListeners = function getMaxListeners() {
  return maxListenersOf(this);
};

// Calls one listener with `this` = the emitter; see the note at the top about call versus apply.
function invoke(fn, self, args) {
  switch (args.length) {
    case 0: return fn.call(self);
    case 1: return fn.call(self, args[0]);
    case 2: return fn.call(self, args[0], args[1]);
    case 3: return fn.call(self, args[0], args[1], args[2]);
  }
  return fn.apply(self, args);
}

EventEmitter.prototype.emit = function emit(type, ...args) {
  const events = this._events;
  if (type === 'error') {
    if (events === undefined || events.error === undefined) {
      if (events !== undefined && events[kErrorMonitor] !== undefined) this.emit(kErrorMonitor, ...args);
      throwUnhandled(args);
    }
    if (events[kErrorMonitor] !== undefined) this.emit(kErrorMonitor, ...args);
  } else if (events === undefined) {
    return false;
  }
  const handler = events[type];
  if (handler === undefined) return false;
  if (typeof handler === 'function') {
    const result = invoke(handler, this, args);
    if (result !== undefined && result !== null && this[kCapture] === true) watchResult(this, result);
    return true;
  }
  // `handler` is a snapshot: add and remove replace the array instead of editing it.
  const len = handler.length;
  if (this[kCapture] !== true) {
    switch (args.length) {
      case 0:
        for (let i = 0; i < len; i++) handler[i].call(this);
        return true;
      case 1: {
        const a = args[0];
        for (let i = 0; i < len; i++) handler[i].call(this, a);
        return true;
      }
      case 2: {
        const a = args[0], b = args[1];
        for (let i = 0; i < len; i++) handler[i].call(this, a, b);
        return true;
      }
    }
    for (let i = 0; i < len; i++) invoke(handler[i], this, args);
    return true;
  }
  for (let i = 0; i < len; i++) {
    const result = invoke(handler[i], this, args);
    if (result !== undefined && result !== null && this[kCapture] === true) watchResult(this, result);
  }
  return true;
};

function throwUnhandled(args) {
  const er = args.length > 0 ? args[0] : undefined;
  if (er instanceof Error) throw er;
  let shown;
  try {
    shown = require('util').inspect(er);
  } catch {
    shown = er;
  }
  const err = internal.errors.codeError(Error, 'ERR_UNHANDLED_ERROR', `Unhandled error. (${String(shown)})`);
  err.context = er;
  throw err;
}

// With captureRejections on, a listener's rejected promise becomes an 'error' event on the next tick.
// Capture is off during that emission so that an async 'error' listener which rejects cannot loop forever.
function watchResult(emitter, result) {
  const then = result.then;
  if (typeof then !== 'function') return;
  then.call(result, undefined, (reason) => {
    process.nextTick(emitCapturedRejection, emitter, reason);
  });
}

function emitCapturedRejection(emitter, reason) {
  const previous = emitter[kCapture];
  emitter[kCapture] = false;
  try {
    emitter.emit('error', reason);
  } finally {
    emitter[kCapture] = previous;
  }
}

function addListenerTo(target, type, listener, prepend) {
  checkListener(listener);
  let events = target._events;
  let existing;
  if (events === undefined) {
    events = target._events = { __proto__: null };
    target._eventsCount = 0;
  } else {
    if (events.newListener !== undefined) {
      target.emit('newListener', type, listener.listener ?? listener);
      events = target._events;
    }
    existing = events[type];
  }

  if (existing === undefined) {
    events[type] = listener;
    ++target._eventsCount;
    return target;
  }

  let list;
  if (typeof existing === 'function') {
    list = prepend ? [listener, existing] : [existing, listener];
  } else {
    const len = existing.length;
    list = new Array(len + 1);
    if (prepend) {
      list[0] = listener;
      for (let i = 0; i < len; i++) list[i + 1] = existing[i];
    } else {
      for (let i = 0; i < len; i++) list[i] = existing[i];
      list[len] = listener;
    }
    if (existing.warned === true) list.warned = true;
  }
  events[type] = list;

  const m = maxListenersOf(target);
  if (m > 0 && list.length > m && list.warned !== true) {
    list.warned = true;
    const name = (target.constructor && target.constructor.name) || 'EventEmitter';
    const w = new Error(
      `Possible EventEmitter memory leak detected. ${list.length} ${String(type)} listeners ` +
      `added to [${name}]. MaxListeners is ${m}. Use emitter.setMaxListeners() to increase limit`);
    w.name = 'MaxListenersExceededWarning';
    w.emitter = target;
    w.type = type;
    w.count = list.length;
    process.emitWarning(w);
  }
  return target;
}

EventEmitter.prototype.addListener = function addListener(type, listener) {
  return addListenerTo(this, type, listener, false);
};

EventEmitter.prototype.on = EventEmitter.prototype.addListener;

EventEmitter.prototype.prependListener = function prependListener(type, listener) {
  return addListenerTo(this, type, listener, true);
};

function onceWrapper() {
  if (!this.fired) {
    this.target.removeListener(this.type, this.wrapFn);
    this.fired = true;
    if (arguments.length === 0) return this.listener.call(this.target);
    return this.listener.apply(this.target, arguments);
  }
}

function onceWrap(target, type, listener) {
  const state = { fired: false, wrapFn: undefined, target, type, listener };
  const wrapped = onceWrapper.bind(state);
  wrapped.listener = listener;
  state.wrapFn = wrapped;
  return wrapped;
}

EventEmitter.prototype.once = function once(type, listener) {
  checkListener(listener);
  this.on(type, onceWrap(this, type, listener));
  return this;
};

EventEmitter.prototype.prependOnceListener = function prependOnceListener(type, listener) {
  checkListener(listener);
  this.prependListener(type, onceWrap(this, type, listener));
  return this;
};

EventEmitter.prototype.removeListener = function removeListener(type, listener) {
  checkListener(listener);
  const events = this._events;
  if (events === undefined) return this;
  const list = events[type];
  if (list === undefined) return this;

  if (list === listener || list.listener === listener) {
    this._eventsCount -= 1;
    if (this[kShapeMode]) {
      events[type] = undefined;
    } else if (this._eventsCount === 0) {
      this._events = { __proto__: null };
    } else {
      delete events[type];
      if (events.removeListener !== undefined) this.emit('removeListener', type, list.listener || listener);
    }
  } else if (typeof list !== 'function') {
    let position = -1;
    for (let i = list.length - 1; i >= 0; i--) {
      if (list[i] === listener || list[i].listener === listener) {
        position = i;
        break;
      }
    }
    if (position < 0) return this;
    const len = list.length;
    if (len === 2) {
      events[type] = list[1 - position];
    } else {
      const rest = new Array(len - 1);
      for (let i = 0, j = 0; i < len; i++) if (i !== position) rest[j++] = list[i];
      if (list.warned === true) rest.warned = true;
      events[type] = rest;
    }
    if (events.removeListener !== undefined) this.emit('removeListener', type, listener);
  }
  return this;
};

EventEmitter.prototype.off = EventEmitter.prototype.removeListener;

EventEmitter.prototype.removeAllListeners = function removeAllListeners(type) {
  const events = this._events;
  if (events === undefined) return this;

  if (events.removeListener === undefined) {
    if (arguments.length === 0) {
      this._events = { __proto__: null };
      this._eventsCount = 0;
    } else if (events[type] !== undefined) {
      if (--this._eventsCount === 0) this._events = { __proto__: null };
      else delete events[type];
    }
    this[kShapeMode] = false;
    return this;
  }

  if (arguments.length === 0) {
    for (const key of Reflect.ownKeys(events)) {
      if (key === 'removeListener') continue;
      this.removeAllListeners(key);
    }
    this.removeAllListeners('removeListener');
    this._events = { __proto__: null };
    this._eventsCount = 0;
    this[kShapeMode] = false;
    return this;
  }

  const listeners = events[type];
  if (typeof listeners === 'function') {
    this.removeListener(type, listeners);
  } else if (listeners !== undefined) {
    for (let i = listeners.length - 1; i >= 0; i--) this.removeListener(type, listeners[i]);
  }
  return this;
};

function listenersOf(target, type, unwrap) {
  const events = target._events;
  if (events === undefined) return [];
  const list = events[type];
  if (list === undefined) return [];
  if (typeof list === 'function') return unwrap ? [list.listener ?? list] : [list];
  const len = list.length;
  const out = new Array(len);
  for (let i = 0; i < len; i++) out[i] = unwrap ? (list[i].listener ?? list[i]) : list[i];
  return out;
}

EventEmitter.prototype.listeners = function listeners(type) {
  return listenersOf(this, type, true);
};

EventEmitter.prototype.rawListeners = function rawListeners(type) {
  return listenersOf(this, type, false);
};

function listenerCount(type, listener) {
  const events = this._events;
  if (events === undefined) return 0;
  const list = events[type];
  if (typeof list === 'function') {
    if (listener != null) return list === listener || list.listener === listener ? 1 : 0;
    return 1;
  }
  if (list === undefined) return 0;
  if (listener == null) return list.length;
  let matching = 0;
  for (let i = 0; i < list.length; i++) {
    if (list[i] === listener || list[i].listener === listener) matching++;
  }
  return matching;
}

EventEmitter.prototype.listenerCount = listenerCount;

EventEmitter.prototype.eventNames = function eventNames() {
  return this._eventsCount > 0 ? Reflect.ownKeys(this._events) : [];
};

function abortError(signal) {
  const err = internal.errors.codeError(Error, 'ABORT_ERR', 'The operation was aborted');
  err.name = 'AbortError';
  const cause = signal ? signal.reason : undefined;
  if (cause !== undefined) {
    Object.defineProperty(err, 'cause', { value: cause, writable: true, enumerable: false, configurable: true });
  }
  return err;
}

function onceAsync(emitter, name, options) {
  const signal = options != null ? options.signal : undefined;
  if (signal != null && signal.aborted) return Promise.reject(abortError(signal));
  return new Promise((resolve, reject) => {
    const errorListener = (err) => {
      emitter.removeListener(name, resolver);
      if (signal != null) signal.removeEventListener('abort', abortListener);
      reject(err);
    };
    const resolver = (...args) => {
      if (typeof emitter.removeListener === 'function') emitter.removeListener('error', errorListener);
      if (signal != null) signal.removeEventListener('abort', abortListener);
      resolve(args);
    };
    const abortListener = () => {
      emitter.removeListener(name, resolver);
      emitter.removeListener('error', errorListener);
      reject(abortError(signal));
    };
    if (typeof emitter.addEventListener === 'function') {
      emitter.addEventListener(name, resolver, { once: true });
      return;
    }
    emitter.once(name, resolver);
    if (name !== 'error') emitter.once('error', errorListener);
    if (signal != null) signal.addEventListener('abort', abortListener, { once: true });
  });
}
Object.defineProperty(onceAsync, 'name', { value: 'once' });

function on(emitter, event, options) {
  const signal = options != null ? options.signal : undefined;
  if (signal != null && signal.aborted) throw abortError(signal);
  const closeEvents = options != null && Array.isArray(options.close) ? options.close : [];
  const unconsumed = [];
  const pending = [];
  let error = null;
  let finished = false;

  const eventHandler = (...args) => {
    if (pending.length > 0) pending.shift().resolve({ value: args, done: false });
    else unconsumed.push(args);
  };
  const errorHandler = (err) => {
    finished = true;
    if (pending.length > 0) pending.shift().reject(err);
    else error = err;
    iterator.return();
  };

  // One of the `close` events ends the iteration once the events before it are consumed.
  const closeHandler = () => {
    removeAll();
    finished = true;
    while (pending.length > 0) pending.shift().resolve({ value: undefined, done: true });
  };
  const abortListener = () => errorHandler(abortError(signal));
  const removeAll = () => {
    emitter.removeListener(event, eventHandler);
    emitter.removeListener('error', errorHandler);
    for (const name of closeEvents) emitter.removeListener(name, closeHandler);
    if (signal != null) signal.removeEventListener('abort', abortListener);
  };

  const iterator = Object.setPrototypeOf({
    next() {
      if (unconsumed.length > 0) return Promise.resolve({ value: unconsumed.shift(), done: false });
      if (error) {
        const p = Promise.reject(error);
        error = null;
        return p;
      }
      if (finished) return Promise.resolve({ value: undefined, done: true });
      return new Promise((resolve, reject) => pending.push({ resolve, reject }));
    },
    return() {
      removeAll();
      finished = true;
      while (pending.length > 0) pending.shift().resolve({ value: undefined, done: true });
      return Promise.resolve({ value: undefined, done: true });
    },
    [Symbol.asyncIterator]() {
      return this;
    },
  }, Object.getPrototypeOf(Object.getPrototypeOf(async function* () {}).prototype));

  emitter.on(event, eventHandler);
  if (event !== 'error') emitter.on('error', errorHandler);
  for (const name of closeEvents) emitter.on(name, closeHandler);
  if (signal != null) signal.addEventListener('abort', abortListener, { once: true });
  return iterator;
}

function getEventListeners(emitter, name) {
  if (emitter != null && typeof emitter.listeners === 'function') return emitter.listeners(name);
  if (emitter instanceof internal.require('_web').EventTarget) return [];
  throw internal.errors.invalidArgType('emitter', 'an instance of EventEmitter or EventTarget', emitter);
}

function setMaxListeners(n = defaultMaxListeners, ...targets) {
  checkMaxListeners(n, 'setMaxListeners');
  if (targets.length === 0) {
    defaultMaxListeners = n;
    return;
  }
  for (const target of targets) {
    if (target == null || typeof target.setMaxListeners !== 'function') {
      throw internal.errors.invalidArgType('eventTargets', 'an instance of EventEmitter or EventTarget', target);
    }
    target.setMaxListeners(n);
  }
}

EventEmitter.EventEmitter = EventEmitter;
EventEmitter.once = onceAsync;
EventEmitter.on = on;
EventEmitter.errorMonitor = kErrorMonitor;
EventEmitter.captureRejectionSymbol = kRejection;
// The default for emitters made without a captureRejections option.
let captureRejectionsDefault = false;
Object.defineProperty(EventEmitter, 'captureRejections', {
  enumerable: true,
  get() {
    return captureRejectionsDefault;
  },
  set(value) {
    if (typeof value !== 'boolean') throw internal.errors.invalidArgType('EventEmitter.captureRejections', 'of type boolean', value);
    captureRejectionsDefault = value;
  },
});
Object.defineProperty(EventEmitter, 'defaultMaxListeners', {
  enumerable: true,
  get() {
    return defaultMaxListeners;
  },
  set(n) {
    checkMaxListeners(n, 'defaultMaxListeners');
    defaultMaxListeners = n;
  },
});
EventEmitter.init = init;
EventEmitter.listenerCount = function (emitter, type) {
  if (typeof emitter.listenerCount === 'function') return emitter.listenerCount(type);
  return listenerCount.call(emitter, type);
};
EventEmitter.getEventListeners = getEventListeners;
EventEmitter.setMaxListeners = setMaxListeners;

module.exports = EventEmitter;
