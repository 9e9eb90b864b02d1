// Engine start-up code: publishes `internal` as the hidden global __zelk, defines the error builder that
// native code uses for every op failure, and fills two gaps between the engine and V8 that published
// packages rely on: the legacy RegExp statics and the full set of call-site methods.
(function (internal) {
  'use strict';
  Object.defineProperty(globalThis, '__zelk', {
    value: internal,
    enumerable: false,
    configurable: false,
    writable: false,
  });
  const kErrorKeyOrder = ['errno', 'code', 'syscall', 'path', 'dest', 'address', 'port'];
  internal.makeError = function makeError(cls, message, props) {
    const C = typeof globalThis[cls] === 'function' ? globalThis[cls] : Error;
    const err = new C(message);
    if (Error.captureStackTrace) Error.captureStackTrace(err, internal.makeError);
    if (props) {
      // System errors list their fields in Node's order: errno, code, syscall, then the paths or address.
      for (const key of kErrorKeyOrder) if (key in props) err[key] = props[key];
      for (const key of Object.keys(props)) if (!kErrorKeyOrder.includes(key)) err[key] = props[key];
    }
    return err;
  };

  // Legacy RegExp statics (RegExp.$1 to $9, lastMatch, input, ...). Older packages read them right after a
  // match, for example `/^\s*([^;\s]*)/.test(type) && RegExp.$1`. Every built-in path that runs a regular
  // expression (test, match, matchAll, replace, search, split) calls `exec` when it is not the engine's own,
  // so recording the last successful result there covers them all; it costs one extra call per match.
  const nativeExec = RegExp.prototype.exec;
  const callExec = Function.prototype.call.bind(nativeExec);
  let lastResult = null;
  let lastInput = '';
  const exec = function exec(string) {
    const result = callExec(this, string);
    if (result !== null) {
      lastResult = result;
      lastInput = result.input;
    }
    return result;
  };
  Object.defineProperty(RegExp.prototype, 'exec', { value: exec, writable: true, enumerable: false, configurable: true });
  // split calls exec at every position of the string, not once per match; it runs with the engine's own
  // exec so that the recording costs nothing there (the statics then keep the match before the split).
  const callSplit = Function.prototype.call.bind(RegExp.prototype[Symbol.split]);
  const replaced = {
    [Symbol.split](string, limit) {
      // Left alone when a program replaced exec or froze the prototype.
      const proto = RegExp.prototype;
      if (proto.exec !== exec || !Reflect.set(proto, 'exec', nativeExec)) return callSplit(this, string, limit);
      try {
        return callSplit(this, string, limit);
      } finally {
        Reflect.set(proto, 'exec', exec);
      }
    },
  };
  Object.defineProperty(RegExp.prototype, Symbol.split, {
    value: replaced[Symbol.split],
    writable: true,
    enumerable: false,
    configurable: true,
  });

  function group(n) {
    if (lastResult === null || n >= lastResult.length) return '';
    const value = lastResult[n];
    return value === undefined ? '' : String(value);
  }
  const ignore = function set() {};
  const statics = [
    [['input', '$_'], () => lastInput, (value) => { lastInput = String(value); }],
    [['lastMatch', '$&'], () => group(0)],
    [['lastParen', '$+'], () => (lastResult !== null && lastResult.length > 1 ? group(lastResult.length - 1) : '')],
    [['leftContext', '$`'], () => (lastResult === null ? '' : lastResult.input.slice(0, lastResult.index))],
    [['rightContext', "$'"], () => (lastResult === null ? '' : lastResult.input.slice(lastResult.index + group(0).length))],
  ];
  for (let n = 1; n <= 9; n++) statics.push([['$' + n], () => group(n)]);
  for (const [names, get, set] of statics) {
    for (const name of names) {
      Object.defineProperty(RegExp, name, { get, set: set || ignore, enumerable: false, configurable: true });
    }
  }

  // Call sites: the engine's frames answer getFileName, getLineNumber, getColumnNumber, getFunction,
  // getFunctionName, isNative and isConstructor. Packages that read stacks (depd, callsites,
  // source-map-support) call V8's other methods too; these answer what V8 answers for a plain function
  // call. The prototype is reached by capturing one stack.
  let siteProto = null;
  const savedPrepare = Error.prepareStackTrace;
  Error.prepareStackTrace = (error, frames) => {
    if (frames.length > 0) siteProto = Object.getPrototypeOf(frames[0]);
    return '';
  };
  try {
    const probe = {};
    Error.captureStackTrace(probe);
    void probe.stack;
  } finally {
    Error.prepareStackTrace = savedPrepare;
  }
  if (siteProto !== null) {
    const methods = {
      getThis() { return undefined; },
      getTypeName() { return null; },
      getMethodName() { return null; },
      getEvalOrigin() { return undefined; },
      getScriptNameOrSourceURL() { return this.getFileName(); },
      getPromiseIndex() { return null; },
      isToplevel() { return !this.isConstructor(); },
      isEval() { return false; },
      isAsync() { return false; },
      isPromiseAll() { return false; },
      toString() {
        const file = this.getFileName() || '<anonymous>';
        const line = this.getLineNumber();
        const where = line > 0 ? `${file}:${line}:${this.getColumnNumber()}` : this.isNative() ? 'native' : file;
        const name = this.getFunctionName();
        if (this.isConstructor()) return `new ${name || '<anonymous>'} (${where})`;
        return name ? `${name} (${where})` : where;
      },
    };
    for (const name of Object.keys(methods)) {
      if (Object.prototype.hasOwnProperty.call(siteProto, name)) continue;
      Object.defineProperty(siteProto, name, { value: methods[name], writable: true, enumerable: false, configurable: true });
    }
  }
  // Date setters: a NaN or infinite argument makes the date invalid (setUTCFullYear(NaN) gives an Invalid
  // Date). The engine returns NaN but leaves the stored time as it was; each setter stores NaN itself when
  // its result is NaN (for a date that was already invalid, that changes nothing).
  const applyNative = Reflect.apply;
  const setTimeNative = Date.prototype.setTime;
  const dateSetters = ['setMilliseconds', 'setUTCMilliseconds', 'setSeconds', 'setUTCSeconds', 'setMinutes',
    'setUTCMinutes', 'setHours', 'setUTCHours', 'setDate', 'setUTCDate', 'setMonth', 'setUTCMonth',
    'setFullYear', 'setUTCFullYear', 'setYear'];
  for (const name of dateSetters) {
    const native = Date.prototype[name];
    if (typeof native !== 'function') continue;
    const fixed = {
      [name](...args) {
        const time = applyNative(native, this, args);
        if (time !== time) applyNative(setTimeNative, this, [NaN]);
        return time;
      },
    }[name];
    Object.defineProperty(fixed, 'length', { value: native.length });
    Object.defineProperty(Date.prototype, name, { value: fixed, writable: true, enumerable: false, configurable: true });
  }
})
