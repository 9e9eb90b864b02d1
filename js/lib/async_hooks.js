'use strict';
// async_hooks: AsyncLocalStorage, AsyncResource and the hook API.
//
// The stores live in an async context frame: a Map from AsyncLocalStorage instances to their stores that
// is never changed once made (a new frame replaces it). The runtime keeps the current frame and carries it
// to the callbacks of timers, immediates and next ticks, to asynchronous operations and to promise jobs
// (await continuations included). A promise job runs with the frame current when it was queued, which is
// the frame of the code that settled the promise.
//
// createHook returns a hook whose callbacks are never called: the runtime does not track asynchronous
// resources one by one, and executionAsyncId/triggerAsyncId answer fixed ids.

const { getAsyncFrame, setAsyncFrame } = internal;
const { validateFunction } = internal.errors;

function withStore(frame, storage, store) {
  const next = new Map(frame);
  next.set(storage, store);
  return next;
}

function withoutStore(frame, storage) {
  if (frame === undefined || !frame.has(storage)) return frame;
  const next = new Map(frame);
  next.delete(storage);
  return next.size === 0 ? undefined : next;
}

function runInFrame(frame, fn, thisArg, args) {
  const previous = getAsyncFrame();
  if (frame === previous) return Reflect.apply(fn, thisArg, args);
  setAsyncFrame(frame);
  try {
    return Reflect.apply(fn, thisArg, args);
  } finally {
    setAsyncFrame(previous);
  }
}

class AsyncLocalStorage {
  #enabled = false;

  static bind(fn) {
    validateFunction(fn, 'fn');
    return AsyncResource.bind(fn);
  }

  static snapshot() {
    const frame = getAsyncFrame();
    return function runInAsyncScope(fn, ...args) {
      return runInFrame(frame, fn, this, args);
    };
  }

  disable() {
    this.#enabled = false;
    const frame = getAsyncFrame();
    const next = withoutStore(frame, this);
    if (next !== frame) setAsyncFrame(next);
  }

  getStore() {
    if (!this.#enabled) return undefined;
    const frame = getAsyncFrame();
    return frame === undefined ? undefined : frame.get(this);
  }

  enterWith(store) {
    this.#enabled = true;
    setAsyncFrame(withStore(getAsyncFrame(), this, store));
  }

  run(store, callback, ...args) {
    this.#enabled = true;
    return runInFrame(withStore(getAsyncFrame(), this, store), callback, undefined, args);
  }

  exit(callback, ...args) {
    return runInFrame(withoutStore(getAsyncFrame(), this), callback, undefined, args);
  }
}

let nextAsyncId = 2;

class AsyncResource {
  #frame;
  #asyncId;
  #triggerAsyncId;

  constructor(type, options) {
    internal.errors.validateString(type, 'type');
    let trigger = options;
    if (options !== null && typeof options === 'object') trigger = options.triggerAsyncId;
    this.#frame = getAsyncFrame();
    this.#asyncId = nextAsyncId++;
    this.#triggerAsyncId = typeof trigger === 'number' ? trigger : 1;
  }

  runInAsyncScope(fn, thisArg, ...args) {
    return runInFrame(this.#frame, fn, thisArg, args);
  }

  emitDestroy() {
    return this;
  }

  asyncId() {
    return this.#asyncId;
  }

  triggerAsyncId() {
    return this.#triggerAsyncId;
  }

  bind(fn, thisArg) {
    validateFunction(fn, 'fn');
    const resource = this;
    let bound;
    if (thisArg === undefined) {
      bound = function (...args) {
        return resource.runInAsyncScope(fn, this, ...args);
      };
    } else {
      bound = (...args) => resource.runInAsyncScope(fn, thisArg, ...args);
    }
    Object.defineProperties(bound, {
      length: { value: fn.length, configurable: true },
      asyncResource: { value: resource, configurable: true, enumerable: true, writable: true },
    });
    return bound;
  }

  static bind(fn, type, thisArg) {
    validateFunction(fn, 'fn');
    return new AsyncResource(type || fn.name || 'bound-anonymous-fn').bind(fn, thisArg);
  }
}

class AsyncHook {
  enable() {
    return this;
  }

  disable() {
    return this;
  }
}

function createHook(callbacks) {
  if (callbacks !== null && typeof callbacks === 'object') {
    for (const name of ['init', 'before', 'after', 'destroy', 'promiseResolve']) {
      if (callbacks[name] !== undefined) validateFunction(callbacks[name], `hook.${name}`);
    }
  }
  return new AsyncHook();
}

function executionAsyncId() {
  return 1;
}

function triggerAsyncId() {
  return 0;
}

function executionAsyncResource() {
  return {};
}

module.exports = {
  AsyncLocalStorage,
  createHook,
  executionAsyncId,
  triggerAsyncId,
  executionAsyncResource,
  asyncWrapProviders: Object.freeze({ __proto__: null, NONE: 0 }),
  AsyncResource,
};
