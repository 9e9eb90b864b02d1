'use strict';
// The "child_process" module: children run to completion and their output is collected whole, over
// op_spawn_sync (the JavaScript thread waits) and op_spawn (a promise that settles through the event loop).
// A command string goes through the shell only for exec/execSync or with the `shell` option; execFile and
// spawnSync pass their arguments to the program directly. There is no streaming child: spawn and fork throw.

const { op_spawn_sync, op_spawn } = internal.ops;
const { codeError } = internal.errors;
const EventEmitter = require('events');

const kPromise = Symbol.for('promise');
const kCustomPromisify = Symbol.for('nodejs.util.promisify.custom');

function opInput(input) {
  if (input === null || input === undefined) return undefined;
  if (typeof input === 'string') return input;
  return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
}

// A NUL would cut a string short where the system call reads it, running something other than what was
// asked (another file, fewer characters of an argument): such strings are refused, as in Node.
function nullCheck(value, name, propertyStyle) {
  if (typeof value === 'string' && value.includes('\u0000')) {
    const reason = propertyStyle ? propertyStyle : 'must be a string without null bytes';
    throw internal.errors.invalidArgValue(name, value, reason);
  }
}

function checkCommand(file, args, name = 'file') {
  nullCheck(file, name);
  for (let i = 0; i < args.length; i++) nullCheck(args[i], `args[${i}]`);
}

// The child's environment: every own enumerable key whose value is not undefined, the value as a string
// (a number such as PORT: 3000 is passed as "3000").
function envPairs(env) {
  if (env === undefined || env === null) return undefined;
  const out = {};
  for (const key of Object.keys(env)) {
    const value = env[key];
    if (value === undefined) continue;
    nullCheck(key, `options.env['${key}']`);
    nullCheck(String(value), `options.env['${key}']`);
    out[key] = String(value);
  }
  return out;
}

function opOptions(options) {
  const cwd = options.cwd ? String(options.cwd) : undefined;
  nullCheck(cwd, 'options.cwd', 'must be a string, Uint8Array, or URL without null bytes');
  return {
    cwd,
    env: envPairs(options.env),
    shell: options.shell,
    timeout: options.timeout,
    killSignal: options.killSignal,
  };
}

// The error of a child that the `timeout` option ended, in the form of a failed start.
function timedOutError(file) {
  const error = new Error(`spawnSync ${file} ETIMEDOUT`);
  Object.assign(error, { errno: -110, code: 'ETIMEDOUT', syscall: `spawnSync ${file}`, path: file, spawnargs: [] });
  return error;
}

function decode(bytes, encoding) {
  const buf = internal.asBuffer(bytes);
  return encoding && encoding !== 'buffer' ? buf.toString(encoding) : buf;
}

function commandText(file, args) {
  return [file, ...args].join(' ');
}

function shiftArgs(args, options) {
  if (args === undefined || args === null) {
    args = [];
  } else if (!Array.isArray(args)) {
    options = args;
    args = [];
  }
  if (options === undefined || options === null) options = {};
  return [args, options];
}

function withShell(options) {
  return { ...options, shell: options.shell ? options.shell : true };
}

function spawnSync(file, args, options) {
  [args, options] = shiftArgs(args, options);
  checkCommand(file, args);
  const opts = opOptions(options);
  let result;
  try {
    result = op_spawn_sync(file, args.map(String), opts, opInput(options.input));
  } catch (error) {
    return { pid: 0, output: null, stdout: null, stderr: null, status: null, signal: null, error };
  }
  const [head, out, err] = result;
  if (options.stdio === 'inherit') {
    if (out.byteLength) process.stdout.write(internal.asBuffer(out));
    if (err.byteLength) process.stderr.write(internal.asBuffer(err));
  }
  const stdout = decode(out, options.encoding);
  const stderr = decode(err, options.encoding);
  const outcome = { pid: head.pid, output: [null, stdout, stderr], stdout, stderr, status: head.status, signal: head.signal };
  if (head.timedOut) outcome.error = timedOutError(file);
  return outcome;
}

function execFileSync(file, args, options) {
  [args, options] = shiftArgs(args, options);
  const result = spawnSync(file, args, { ...options, encoding: undefined });
  if (options.stdio !== 'pipe' && options.stdio !== 'inherit' && result.stderr && result.stderr.length) {
    process.stderr.write(result.stderr);
  }
  // A child that ran (and failed, or was ended by the time-out) lends its outcome to the error.
  const ran = (error) => Object.assign(error, {
    status: result.status,
    signal: result.signal,
    output: result.output,
    stdout: result.stdout,
    stderr: result.stderr,
    pid: result.pid,
  });
  if (result.error) throw result.output ? ran(result.error) : result.error;
  if (result.status !== 0) {
    let message = `Command failed: ${commandText(file, args)}`;
    if (result.stderr.length) message += `\n${result.stderr.toString()}`;
    throw ran(new Error(message));
  }
  return decode(result.stdout, options.encoding);
}

function execSync(command, options) {
  nullCheck(command, 'command');
  return execFileSync(command, [], withShell(options || {}));
}

function execFile(file, args, options, cb) {
  if (typeof args === 'function') {
    cb = args;
    args = [];
    options = {};
  } else if (typeof options === 'function') {
    cb = options;
    if (!Array.isArray(args)) {
      options = args;
      args = [];
    } else {
      options = {};
    }
  }
  if (args === undefined || args === null) args = [];
  if (!Array.isArray(args)) {
    options = args;
    args = [];
  }
  if (options === undefined || options === null) options = {};
  const encoding = options.encoding === undefined ? 'utf8' : options.encoding;
  const cmd = commandText(file, args);

  checkCommand(file, args);
  const opts = opOptions(options);
  let started;
  try {
    started = op_spawn(file, args.map(String), opts, opInput(options.input));
  } catch (error) {
    started = Promise.reject(error);
  }
  const promise = started.then(([head, out, err]) => {
    const stdout = decode(out, encoding);
    const stderr = decode(err, encoding);
    if (head.status !== 0) {
      const error = new Error(`Command failed: ${cmd}\n${stderr}`);
      Object.assign(error, { code: head.status, signal: head.signal, killed: head.timedOut === true, cmd, stdout, stderr });
      throw error;
    }
    return { stdout, stderr };
  }, (error) => {
    error.stdout = '';
    error.stderr = '';
    throw error;
  });

  const child = new EventEmitter();
  child.pid = 0;
  child.kill = () => false;
  child[kPromise] = promise;
  // The listeners and the callback run from the tick queue, so an error they throw is an uncaught
  // exception rather than a rejection of this internal promise.
  promise.then(({ stdout, stderr }) => {
    process.nextTick(finish, child, cb, null, stdout, stderr, 0, null);
  }, (error) => {
    const code = typeof error.code === 'number' ? error.code : (error.signal ? null : 1);
    process.nextTick(finish, child, cb, error, error.stdout, error.stderr, code, error.signal || null);
  });
  return child;
}

function finish(child, cb, error, stdout, stderr, code, signal) {
  child.emit('exit', code, signal);
  if (typeof cb === 'function') cb(error, stdout, stderr);
}

function exec(command, options, cb) {
  if (typeof options === 'function') {
    cb = options;
    options = {};
  }
  nullCheck(command, 'command');
  return execFile(command, [], withShell(options || {}), cb);
}

function promisified(fn) {
  return (...args) => fn(...args)[kPromise];
}

Object.defineProperty(execFile, kCustomPromisify, { value: promisified(execFile), configurable: true });
Object.defineProperty(exec, kCustomPromisify, { value: promisified(exec), configurable: true });

function spawn() {
  throw codeError(Error, 'ERR_NOT_SUPPORTED',
                  'child_process.spawn is not supported by Zelk yet; use exec, execFile or spawnSync');
}

module.exports = {
  spawnSync,
  execFileSync,
  execSync,
  execFile,
  exec,
  spawn,
  fork: spawn,
};
