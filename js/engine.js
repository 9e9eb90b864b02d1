// Engine start-up code: publishes `internal` as the hidden global __zelk and defines the error builder that
// native code uses for every op failure.
(function (internal) {
  'use strict';
  Object.defineProperty(globalThis, '__zelk', {
    value: internal,
    enumerable: false,
    configurable: false,
    writable: false,
  });
  internal.makeError = function makeError(cls, message, props) {
    const C = typeof globalThis[cls] === 'function' ? globalThis[cls] : Error;
    const err = new C(message);
    if (Error.captureStackTrace) Error.captureStackTrace(err, internal.makeError);
    if (props) {
      for (const key of Object.keys(props)) err[key] = props[key];
    }
    return err;
  };
})
