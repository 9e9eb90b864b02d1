'use strict';
// The "readline" module: Interface with callback question(), createInterface, the cursor-control
// functions and emitKeypressEvents. The interface itself lives in _readline.

const {
  InterfaceConstructor,
  cursorTo,
  moveCursor,
  clearLine,
  clearScreenDown,
  emitKeypressEvents,
} = require('_readline');

const kCustomPromisify = Symbol.for('nodejs.util.promisify.custom');

function validateSignal(signal) {
  if (signal === null || typeof signal !== 'object' || !('aborted' in signal)) {
    throw internal.errors.invalidArgType('options.signal', 'an instance of AbortSignal', signal);
  }
}

function abortError(signal) {
  const { AbortError } = require('stream')._internal;
  return new AbortError(undefined, { cause: signal.reason });
}

function Interface(input, output, completer, terminal) {
  if (!(this instanceof Interface)) return new Interface(input, output, completer, terminal);
  InterfaceConstructor.call(this, input, output, completer, terminal);
}
Object.setPrototypeOf(Interface.prototype, InterfaceConstructor.prototype);
Object.setPrototypeOf(Interface, InterfaceConstructor);

Interface.prototype.question = function question(query, options, cb) {
  cb = typeof options === 'function' ? options : cb;
  if (options === null || typeof options !== 'object') options = {};
  if (options.signal) {
    validateSignal(options.signal);
    if (options.signal.aborted) return;
    const onAbort = () => {
      this._questionCancel();
    };
    options.signal.addEventListener('abort', onAbort, { once: true });
    const cleanup = () => {
      options.signal.removeEventListener('abort', onAbort);
    };
    const originalCb = cb;
    cb = typeof cb === 'function' ? (answer) => {
      cleanup();
      return originalCb(answer);
    } : cleanup;
  }
  if (typeof cb === 'function') this._question(query, cb);
};

Object.defineProperty(Interface.prototype.question, kCustomPromisify, {
  configurable: true,
  writable: true,
  value: function question(query, options) {
    if (options === null || typeof options !== 'object') options = {};
    return new Promise((resolve, reject) => {
      let cb = resolve;
      if (options.signal) {
        validateSignal(options.signal);
        if (options.signal.aborted) {
          reject(abortError(options.signal));
          return;
        }
        const onAbort = () => reject(abortError(options.signal));
        options.signal.addEventListener('abort', onAbort, { once: true });
        cb = (answer) => {
          options.signal.removeEventListener('abort', onAbort);
          resolve(answer);
        };
      }
      this.question(query, options, cb);
    });
  },
});

function createInterface(input, output, completer, terminal) {
  return new Interface(input, output, completer, terminal);
}

module.exports = {
  Interface,
  clearLine,
  clearScreenDown,
  createInterface,
  cursorTo,
  emitKeypressEvents,
  moveCursor,
};

let promisesModule;
Object.defineProperty(module.exports, 'promises', {
  configurable: true,
  enumerable: true,
  get() {
    if (promisesModule === undefined) promisesModule = require('readline/promises');
    return promisesModule;
  },
});
