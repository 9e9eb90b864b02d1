'use strict';
// Start-up code: turns the bare engine into a Node-like environment. Installs the shared error builders,
// the stack trace format, the next-tick queue, uncaught-error and unhandled-rejection reporting, the
// globals and the entry hooks that the run loop calls. `internal` is the only free variable.

const { op_write, op_zelk_version, op_module_resolve, op_module_kind } = internal.ops;

// 1. Error builders shared by every module.
internal.errors = internal.require('_errors');

// 2. Stack traces in V8's format: the head, then one "    at ..." line per frame.
function frameText(frame) {
  try {
    const file = frame.getFileName() || '<anonymous>';
    const line = frame.getLineNumber();
    let where;
    if (line > 0) where = `${file}:${line}:${frame.getColumnNumber()}`;
    else where = typeof frame.isNative === 'function' && frame.isNative() ? 'native' : file;
    const fn = frame.getFunctionName();
    return fn ? `${fn} (${where})` : where;
  } catch {
    return String(frame);
  }
}

// The engine formats a stack when the error is created, but programs often set `name` after that
// (`super(msg); this.name = 'MyError'`). Node formats the stack on first read, so the head shows the final
// name; the stack getter below does the same by swapping the head recorded at creation for the current one.
const stackHeads = new WeakMap();

Error.prepareStackTrace = function prepareStackTrace(error, frames) {
  let head;
  try {
    head = Error.prototype.toString.call(error);
  } catch {
    head = 'Error';
  }
  if (error !== null && typeof error === 'object') stackHeads.set(error, head);
  if (!frames || frames.length === 0) return head;
  let out = head;
  for (const frame of frames) out += '\n    at ' + frameText(frame);
  return out;
};

const stackAccessor = Object.getOwnPropertyDescriptor(Error.prototype, 'stack');
if (stackAccessor && typeof stackAccessor.get === 'function') {
  Object.defineProperty(Error.prototype, 'stack', {
    get() {
      const raw = stackAccessor.get.call(this);
      const head = stackHeads.get(this);
      if (head === undefined || typeof raw !== 'string' || !raw.startsWith(head)) return raw;
      let now;
      try {
        now = Error.prototype.toString.call(this);
      } catch {
        return raw;
      }
      if (now === head) return raw;
      // Fixed at first read, as in Node.
      const stack = now + raw.slice(head.length);
      Object.defineProperty(this, 'stack', { value: stack, writable: true, configurable: true, enumerable: false });
      return stack;
    },
    // Any value may be assigned, and the assigned stack stays out of Object.keys and JSON, as in Node: the
    // value becomes the error's own non-enumerable property. On a frozen error nothing changes.
    set(value) {
      if (this === null || (typeof this !== 'object' && typeof this !== 'function')) return;
      Reflect.defineProperty(this, 'stack', { value, writable: true, configurable: true, enumerable: false });
    },
    enumerable: false,
    configurable: true,
  });
}

// 3. The tick queue, uncaught errors and unhandled rejections.
let ticks = [];
let tickIndex = 0;
let inUncaughtHandler = false;

// Each tick is three entries: the callback, its arguments and the async context frame it was queued in.
internal.queueTick = function queueTick(callback, args) {
  ticks.push(callback, args, internal.getAsyncFrame());
};

internal.processTicksAndRejections = function processTicksAndRejections() {
  const outer = internal.getAsyncFrame();
  do {
    while (tickIndex < ticks.length) {
      const callback = ticks[tickIndex];
      const args = ticks[tickIndex + 1];
      const frame = ticks[tickIndex + 2];
      tickIndex += 3;
      if (frame !== outer) internal.setAsyncFrame(frame);
      try {
        if (args === undefined) callback();
        else callback(...args);
      } catch (err) {
        internal.uncaught(err, false);
      } finally {
        if (frame !== outer) internal.setAsyncFrame(outer);
      }
    }
    ticks = [];
    tickIndex = 0;
    internal.runMicrotasks();
  } while (ticks.length > 0);
};

let util;
function inspect(value, options) {
  if (!util) util = internal.require('util');
  return util.inspect(value, options);
}

function writeErr(text) {
  try {
    op_write(2, text);
  } catch {
    // Nothing more can be reported if standard error is gone.
  }
}

function fatal(error, code) {
  // In a worker thread the error goes to the parent's Worker as its 'error' event instead.
  if (internal.ops.op_worker_self && internal.ops.op_worker_self() !== null) {
    try {
      internal.require('worker_threads');
      internal.workerUncaught(error);
      internal.terminate(code);
    } catch {
      // Reported below instead.
    }
  }
  let text;
  try {
    text = inspect(error);
  } catch {
    try {
      text = String(error);
    } catch {
      text = 'Error';
    }
  }
  writeErr(`Uncaught ${text}\n\nZelk v${op_zelk_version()}\n`);
  const proc = globalThis.process;
  if (proc) {
    proc.exitCode = code;
    proc._exiting = true;
    try {
      proc.emit('exit', code);
    } catch {
      // The exit code is already decided.
    }
  }
  internal.terminate(code);
}

// The engine throws null when the heap is so full that not even an error object can be made. That is the
// heap running out, not a value the program threw: it ends the process as a fatal error, as in Node (which
// aborts; exit code 134 is what a shell sees of that), with no listener to swallow it.
const kHeapOutOfMemory = 'FATAL ERROR: Reached heap limit Allocation failed - JavaScript heap out of memory\n';

function checkHeapOutOfMemory(err) {
  if (err === null && internal.heapExhausted()) {
    writeErr(kHeapOutOfMemory);
    internal.terminate(134);
  }
}

internal.uncaught = function uncaught(err, fromPromise) {
  checkHeapOutOfMemory(err);
  const proc = globalThis.process;
  if (!inUncaughtHandler && proc && proc.listenerCount('uncaughtException') > 0) {
    inUncaughtHandler = true;
    try {
      proc.emit('uncaughtException', err, fromPromise ? 'unhandledRejection' : 'uncaughtException');
    } catch (thrown) {
      inUncaughtHandler = false;
      fatal(thrown, 7);
    }
    inUncaughtHandler = false;
    return;
  }
  // Out of heap with nothing to catch it (a worker reports it to its parent instead): whether the engine
  // could still make its error object depends on how full the heap happened to be, so both forms end the
  // process the same fatal way.
  const inWorker = internal.ops.op_worker_self && internal.ops.op_worker_self() !== null;
  if (!inWorker && err instanceof InternalError && err.message === 'out of memory') checkHeapOutOfMemory(null);
  fatal(err, 1);
};

internal.onUnhandledRejection = function onUnhandledRejection(reason, promise) {
  checkHeapOutOfMemory(reason);
  const proc = globalThis.process;
  if (proc && proc.listenerCount('unhandledRejection') > 0) {
    try {
      proc.emit('unhandledRejection', reason, promise);
    } catch (err) {
      internal.uncaught(err, false);
    }
    return;
  }
  let err = reason;
  if (!(reason instanceof Error)) {
    err = internal.errors.codeError(
      Error,
      'ERR_UNHANDLED_REJECTION',
      'This error originated either by throwing inside of an async function without a catch block, ' +
        'or by rejecting a promise which was not handled with .catch(). The promise rejected with the reason ' +
        `"${inspect(reason)}".`,
    );
    err.name = 'UnhandledPromiseRejection';
  }
  internal.uncaught(err, true);
};

// 4. The modules behind the eager globals.
const timers = internal.require('timers');
const buffer = internal.require('buffer');
const process = internal.require('_process');

// 5. Eager globals: writable, configurable, not enumerable data properties.
function defineGlobal(name, value) {
  Object.defineProperty(globalThis, name, { value, writable: true, configurable: true, enumerable: false });
}

defineGlobal('global', globalThis);
defineGlobal('process', process);
defineGlobal('Buffer', buffer.Buffer);
for (const name of ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'setImmediate', 'clearImmediate']) {
  defineGlobal(name, timers[name]);
}
defineGlobal('console', internal.require('_console'));

// 6. Lazy globals: the module behind each loads on first use.
function defineLazy(name, compute) {
  Object.defineProperty(globalThis, name, {
    configurable: true,
    enumerable: false,
    get() {
      const value = compute(name);
      defineGlobal(name, value);
      return value;
    },
    set(value) {
      defineGlobal(name, value);
    },
  });
}

for (const name of ['TextEncoder', 'TextDecoder', 'atob', 'btoa', 'fetch', 'Headers', 'Request', 'Response',
  'AbortController', 'AbortSignal', 'EventTarget', 'Event', 'CustomEvent', 'structuredClone', 'DOMException', 'Blob']) {
  defineLazy(name, () => internal.require('_web')[name]);
}
// The web stream classes share one loader, which is told the name.
function webStreamGlobal(name) {
  return internal.require('_webstreams')[name];
}
for (const name of ['ReadableStream', 'ReadableStreamDefaultReader', 'ReadableStreamBYOBReader',
  'ReadableStreamBYOBRequest', 'ReadableByteStreamController', 'ReadableStreamDefaultController', 'TransformStream',
  'TransformStreamDefaultController', 'WritableStream', 'WritableStreamDefaultWriter', 'WritableStreamDefaultController',
  'ByteLengthQueuingStrategy', 'CountQueuingStrategy', 'TextEncoderStream', 'TextDecoderStream', 'CompressionStream',
  'DecompressionStream']) {
  defineLazy(name, webStreamGlobal);
}
defineLazy('URL', () => internal.require('url').URL);
internal.engineClock = globalThis.performance;
defineLazy('performance', () => internal.require('perf_hooks').performance);
defineLazy('File', () => internal.require('_web').File);
for (const name of ['PerformanceEntry', 'PerformanceMark', 'PerformanceMeasure', 'PerformanceObserver',
  'PerformanceObserverEntryList']) {
  defineLazy(name, () => internal.require('perf_hooks')[name]);
}
for (const name of ['MessageChannel', 'MessagePort', 'MessageEvent', 'BroadcastChannel']) {
  defineLazy(name, () => internal.require('_messaging')[name]);
}
defineLazy('URLSearchParams', () => internal.require('url').URLSearchParams);
defineLazy('crypto', () => internal.require('crypto').webcrypto);
for (const name of ['CryptoKey', 'SubtleCrypto']) {
  defineLazy(name, () => internal.require('_webcrypto')[name]);
}
defineLazy('Zelk', () => internal.require('zelk'));
defineLazy('Intl', () => internal.require('_intl').Intl);

// The locale-sensitive methods of the built-in prototypes go through Intl (loaded on their first call), as
// in Node; calls without locales or options reuse one formatter.
{
  let intl;
  const load = () => intl || (intl = internal.require('_intl'));
  const thisNumber = Function.prototype.call.bind(Number.prototype.valueOf);
  const thisBigInt = Function.prototype.call.bind(BigInt.prototype.valueOf);
  const thisTime = Function.prototype.call.bind(Date.prototype.getTime);
  const methods = [
    [Number.prototype, 'toLocaleString', function toLocaleString(locales, options) {
      return load().numberToLocaleString(thisNumber(this), locales, options);
    }],
    [BigInt.prototype, 'toLocaleString', function toLocaleString(locales, options) {
      return load().numberToLocaleString(thisBigInt(this), locales, options);
    }],
    [Date.prototype, 'toLocaleString', function toLocaleString(locales, options) {
      return load().dateToLocale(thisTime(this), locales, options, 'any', 'all');
    }],
    [Date.prototype, 'toLocaleDateString', function toLocaleDateString(locales, options) {
      return load().dateToLocale(thisTime(this), locales, options, 'date', 'date');
    }],
    [Date.prototype, 'toLocaleTimeString', function toLocaleTimeString(locales, options) {
      return load().dateToLocale(thisTime(this), locales, options, 'time', 'time');
    }],
    [String.prototype, 'localeCompare', function localeCompare(that, locales, options) {
      if (this === null || this === undefined) {
        throw new TypeError('String.prototype.localeCompare called on null or undefined');
      }
      return load().localeCompare(String(this), String(that), locales, options);
    }],
    [String.prototype, 'toLocaleUpperCase', function toLocaleUpperCase(locales) {
      if (this === null || this === undefined) {
        throw new TypeError('String.prototype.toLocaleUpperCase called on null or undefined');
      }
      return locales === undefined ? String(this).toUpperCase() : load().caseMap(String(this), locales, true);
    }],
    [String.prototype, 'toLocaleLowerCase', function toLocaleLowerCase(locales) {
      if (this === null || this === undefined) {
        throw new TypeError('String.prototype.toLocaleLowerCase called on null or undefined');
      }
      return locales === undefined ? String(this).toLowerCase() : load().caseMap(String(this), locales, false);
    }],
    [Array.prototype, 'toLocaleString', function toLocaleString(locales, options) {
      const array = Object(this);
      const len = Math.min(Math.max(Math.trunc(Number(array.length)) || 0, 0), Number.MAX_SAFE_INTEGER);
      let out = '';
      for (let i = 0; i < len; i++) {
        if (i > 0) out += ',';
        const item = array[i];
        if (item !== undefined && item !== null) out += String(item.toLocaleString(locales, options));
      }
      return out;
    }],
  ];
  for (const [proto, name, fn] of methods) {
    Object.defineProperty(proto, name, { value: fn, writable: true, enumerable: false, configurable: true });
  }
}
defineLazy('navigator', () => ({
  hardwareConcurrency: internal.require('os').availableParallelism(),
  language: 'en-US',
  platform: process.platform,
  userAgent: `Zelk/${op_zelk_version()}`,
}));

// 7. Entry hooks.
function exitCodeOf(value) {
  return Number(value) | 0;
}

internal.emitBeforeExit = function emitBeforeExit() {
  process.emit('beforeExit', process.exitCode || 0);
};

internal.emitExit = function emitExit() {
  const code = process.exitCode === undefined ? 0 : exitCodeOf(process.exitCode);
  if (!process._exiting) {
    process._exiting = true;
    try {
      process.emit('exit', code);
    } catch (err) {
      internal.uncaught(err, false);
    }
  }
  return process.exitCode === undefined ? code : exitCodeOf(process.exitCode);
};

function importMain(filename) {
  import(filename).then(undefined, (err) => internal.uncaught(err, false));
}
internal.importMain = importMain;

internal.runMain = function runMain(filename, kind) {
  if (kind === 'esm') {
    importMain(filename);
    return;
  }
  try {
    const resolved = op_module_resolve(filename, null, 'require');
    if (op_module_kind(resolved) === 'esm') importMain(resolved);
    else internal.runMainCjs(resolved);
  } catch (err) {
    internal.uncaught(err, false);
  }
};

function moduleAt(id) {
  const cwd = process.cwd();
  const mod = new internal.Module(id);
  mod.filename = `${cwd}/${id}`;
  mod.path = cwd;
  return mod;
}

internal.runEval = function runEval(code, print) {
  try {
    const mod = moduleAt('[eval]');
    globalThis.require = internal.makeRequire(mod);
    globalThis.module = mod;
    globalThis.exports = mod.exports;
    globalThis.__filename = '[eval]';
    globalThis.__dirname = '.';
    const result = internal.compile(code, '[eval]');
    if (print) globalThis.console.log(result);
  } catch (err) {
    internal.uncaught(err, false);
  }
};

const INCOMPLETE = /unexpected end|expecting|unterminated/i;
const REPL_POSITION = /REPL:(\d+):(\d+)/;

// The engine reports some unfinished inputs ("let x = {") with other messages; a syntax error located
// past the last character of the input also means that more input may complete it.
function endsAtEndOfInput(err, source) {
  const m = REPL_POSITION.exec(String(err.stack));
  if (!m) return false;
  const lines = source.split('\n');
  return Number(m[1]) === lines.length && Number(m[2]) > lines[lines.length - 1].length;
}

function isIncomplete(err, source) {
  if (!(err instanceof SyntaxError)) return false;
  return INCOMPLETE.test(err.message) || err.message.endsWith(": ''") || endsAtEndOfInput(err, source);
}

// The prompt's evaluator, shared by the line feed ("zelk:repl") and the terminal editor (_repl): runs one
// line of input and returns what to print, and whether the input so far is an unfinished expression.
function makeReplEvaluator() {
  const session = { buffered: '' };
  // On a terminal the report of an error leaves out the frames from the prompt's own code on (the input's
  // top level and what ran it), as Node's prompt does, and a thrown value other than an error is coloured.
  const report = (err, terminal) => {
    if (!terminal) return `Uncaught ${inspect(err)}\n`;
    if (err instanceof Error && typeof err.stack === 'string') {
      const lines = err.stack.split('\n');
      const top = lines.findIndex((l) => /^\s+at <eval> \(REPL:/.test(l));
      if (top === 1 && Object.keys(err).length === 0) return `Uncaught ${lines[0]}\n`;
      if (top > 0) {
        try {
          err.stack = lines.slice(0, top).join('\n');
        } catch {
          // A frozen error keeps its stack.
        }
      }
    }
    return `Uncaught ${inspect(err, { colors: !(err instanceof Error) && Boolean(process.stdout && process.stdout.isTTY) })}\n`;
  };
  session.evaluate = function evaluate(line, terminal = false) {
    const trimmed = String(line).trim();
    if (session.buffered === '' && trimmed === '.exit') return { exit: true, text: '' };
    if (session.buffered === '' && trimmed === '.help') {
      return { text: '.exit     Exit the REPL\n.help     Print this help message\n' };
    }
    const code = session.buffered + line;
    const wrap = /^\s*\{/.test(code) && !/;\s*$/.test(code);
    const source = wrap ? `(${code})` : code;
    try {
      let result;
      try {
        result = internal.compile(source, 'REPL');
      } catch (err) {
        if (!(wrap && err instanceof SyntaxError)) throw err;
        result = internal.compile(code, 'REPL');
      }
      session.buffered = '';
      globalThis._ = result;
      return { text: inspect(result, { colors: Boolean(process.stdout && process.stdout.isTTY) }) + '\n' };
    } catch (err) {
      if (isIncomplete(err, code)) {
        session.buffered = code + '\n';
        return { text: '', more: true };
      }
      session.buffered = '';
      return { text: report(err, terminal), error: true };
    }
  };
  return session;
}

internal.startRepl = function startRepl() {
  globalThis.require = internal.makeRequire(moduleAt('<repl>'));
  const { host } = internal.require('zelk');
  const session = makeReplEvaluator();
  internal.replSession = session;
  const out = (text) => op_write(1, text);
  const prompt = () => out(session.buffered === '' ? '> ' : '... ');

  function handleLine(line) {
    const result = session.evaluate(line);
    if (result.exit) {
      process.exit(0);
      return;
    }
    out(result.text);
    prompt();
  }

  out(`Welcome to Zelk v${op_zelk_version()}.\nType ".help" for more information.\n`);
  prompt();
  host.on('zelk:repl', handleLine);
  host.on('zelk:repl-end', () => out('\n'));
  // A terminal feed: the keys typed arrive as "zelk:repl-keys" and are edited here (line editing,
  // history, completion).
  host.on('zelk:repl-terminal', (options) => internal.require('_repl').startTerminal(session, host, options));
};

// 8. The host bridge, so that its hooks exist before any entry runs.
internal.require('zelk');

// 9. A channel to the parent process when it started this one with fork() (NODE_CHANNEL_FD).
if (internal.ops.op_env_get('NODE_CHANNEL_FD') !== undefined) internal.require('_ipc').setupChildChannel();
