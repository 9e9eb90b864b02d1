'use strict';
// The "child_process" module. The synchronous forms run the child to completion over op_spawn_sync (the
// JavaScript thread waits). spawn starts a ChildProcess whose standard streams are pipes read and written
// as streams (op_child_spawn, op_pipe_read/op_pipe_write), with 'spawn', 'exit', 'close' and 'error' as in
// Node; exec and execFile collect its output on top of spawn. A command string goes through the shell only
// for exec/execSync or with the `shell` option; execFile and spawn pass their arguments to the program
// directly.

const { op_spawn_sync, op_child_spawn, op_child_wait, op_child_release, op_child_kill, op_pipe_write, op_pipe_close } =
  internal.ops;
const { Buffer } = require('buffer');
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
  internal.errors.validateString(file, name);
  if (file.length === 0) throw internal.errors.invalidArgValue(name, file, 'cannot be empty');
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

// The working folder is a string, a Buffer or a file: URL, as for fs paths.
function validCwd(cwd) {
  if (cwd === undefined || cwd === null) return undefined;
  if (typeof cwd === 'string') return cwd;
  if (cwd instanceof Uint8Array) return internal.asBuffer(cwd).toString();
  if (cwd instanceof URL) return require('url').fileURLToPath(cwd);
  throw internal.errors.invalidArgType('options.cwd', 'of type string or an instance of Buffer or URL', cwd);
}

function opOptions(options) {
  const cwd = validCwd(options.cwd) || undefined;
  nullCheck(cwd, 'options.cwd', 'must be a string, Uint8Array, or URL without null bytes');
  return {
    cwd,
    env: envPairs(options.env),
    shell: options.shell,
    timeout: options.timeout,
    killSignal: options.killSignal,
    inheritStdin: options.stdio === 'inherit' ||
      (Array.isArray(options.stdio) && (options.stdio[0] === 'inherit' || options.stdio[0] === 0)),
  };
}

// The error of a child that the `timeout` option ended, in the form of a failed start.
function timedOutError(file) {
  const error = new Error(`spawnSync ${file} ETIMEDOUT`);
  Object.assign(error, { errno: -110, code: 'ETIMEDOUT', syscall: `spawnSync ${file}`, path: file, spawnargs: [] });
  return error;
}

function decode(bytes, encoding) {
  if (bytes === null) return null;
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
  if (Array.isArray(options.stdio) && options.stdio.includes('ipc')) {
    throw codeError(Error, 'ERR_IPC_SYNC_FORK', 'IPC cannot be used with synchronous forks');
  }
  checkCommand(file, args);
  const opts = opOptions(options);
  let result;
  try {
    result = op_spawn_sync(file, args.map(String), opts, opInput(options.input));
  } catch (error) {
    if (Array.isArray(error.spawnargs)) error.spawnargs = args.map(String);
    return { pid: 0, output: null, stdout: null, stderr: null, status: null, signal: null, error };
  }
  const [head, out, err] = result;
  // An inherited stream reaches the parent's own stream and is not part of the result (null), as in Node.
  // An ignored one is dropped, also null.
  const modeOf = (fd) => (Array.isArray(options.stdio) ? options.stdio[fd] : options.stdio);
  const inherited = (fd) => modeOf(fd) === 'inherit' || modeOf(fd) === fd;
  let stdout = null;
  let stderr = null;
  if (inherited(1)) {
    if (out.byteLength) process.stdout.write(internal.asBuffer(out));
  } else if (modeOf(1) !== 'ignore') {
    stdout = decode(out, options.encoding);
  }
  if (inherited(2)) {
    if (err.byteLength) process.stderr.write(internal.asBuffer(err));
  } else if (modeOf(2) !== 'ignore') {
    stderr = decode(err, options.encoding);
  }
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
    if (result.stderr && result.stderr.length) message += `\n${result.stderr.toString()}`;
    throw ran(new Error(message));
  }
  return decode(result.stdout, options.encoding);
}

function execSync(command, options) {
  nullCheck(command, 'command');
  return execFileSync(command, [], withShell(options || {}));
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

// ---- asynchronous children ----

let streamsLoaded;
function streams() {
  if (!streamsLoaded) {
    const { Writable } = require('stream');
    const { FdReadable } = require('_stdio');
    // The parent's end of a pipe to the child's standard input.
    function PipeWritable(id) {
      Writable.call(this, { decodeStrings: true });
      this._pipeId = id;
    }
    Object.setPrototypeOf(PipeWritable.prototype, Writable.prototype);
    PipeWritable.prototype._write = function _write(chunk, encoding, cb) {
      op_pipe_write(this._pipeId, chunk).then(() => cb(), (err) => cb(pipeError(err)));
    };
    PipeWritable.prototype._final = function _final(cb) {
      op_pipe_close(this._pipeId);
      cb();
    };
    PipeWritable.prototype._destroy = function _destroy(err, cb) {
      op_pipe_close(this._pipeId);
      cb(err);
    };
    // The parent's end of a pipe from the child's output.
    function PipeReadable(id) {
      FdReadable.call(this, -1);
      this._pipe = { id };
    }
    Object.setPrototypeOf(PipeReadable.prototype, FdReadable.prototype);
    streamsLoaded = { PipeWritable, PipeReadable };
  }
  return streamsLoaded;
}

function pipeError(err) {
  if (!err || typeof err.code !== 'string') return err;
  const out = new Error(`${err.syscall || 'write'} ${err.code}`);
  Object.assign(out, { errno: err.errno > 0 ? -err.errno : err.errno, code: err.code, syscall: err.syscall || 'write' });
  return out;
}

const kErrnos = { ENOENT: -2, EACCES: -13, EPERM: -1, ENOTDIR: -20, EISDIR: -21, E2BIG: -7, ENOEXEC: -8, EINVAL: -22 };

function stdioList(stdio) {
  if (stdio === undefined || stdio === null) return ['pipe', 'pipe', 'pipe'];
  if (typeof stdio === 'string') {
    if (stdio === 'overlapped') stdio = 'pipe';
    if (stdio !== 'pipe' && stdio !== 'inherit' && stdio !== 'ignore') {
      throw internal.errors.invalidArgValue('stdio', stdio);
    }
    return [stdio, stdio, stdio];
  }
  if (!Array.isArray(stdio)) throw internal.errors.invalidArgValue('stdio', stdio);
  const list = [];
  let ipc = false;
  for (let i = 0; i < Math.max(3, stdio.length); i++) {
    let entry = stdio[i];
    if (entry === undefined || entry === null) entry = i < 3 ? 'pipe' : 'ignore';
    if (entry === 'overlapped') entry = 'pipe';
    if (typeof entry === 'number') {
      list.push(entry);
    } else if (entry === 'pipe' || entry === 'inherit' || entry === 'ignore') {
      list.push(entry);
    } else if (entry === 'ipc') {
      if (ipc) throw codeError(Error, 'ERR_IPC_ONE_PIPE', 'Child process can have only one IPC pipe');
      ipc = true;
      list.push(entry);
    } else if (typeof entry === 'object' && typeof entry.fd === 'number') {
      list.push(entry.fd);
    } else {
      throw internal.errors.invalidArgValue('stdio', entry);
    }
  }
  return list;
}

function signalOf(signal) {
  if (signal === undefined || signal === null) return 'SIGTERM';
  if (typeof signal === 'number') return signal;
  const name = String(signal);
  if (!/^SIG[A-Z0-9]+$/.test(name)) {
    throw codeError(TypeError, 'ERR_UNKNOWN_SIGNAL', `Unknown signal: ${name}`);
  }
  return name;
}

function ChildProcess() {
  EventEmitter.call(this);
  this._closesNeeded = 1;
  this._closesGot = 0;
  this.connected = false;
  this.signalCode = null;
  this.exitCode = null;
  this.killed = false;
  this.spawnfile = null;
  this._id = undefined;
  this.stdin = null;
  this.stdout = null;
  this.stderr = null;
  this.stdio = [];
}
Object.setPrototypeOf(ChildProcess.prototype, EventEmitter.prototype);
Object.setPrototypeOf(ChildProcess, EventEmitter);

function maybeClose(child) {
  child._closesGot++;
  if (child._closesGot === child._closesNeeded) child.emit('close', child.exitCode, child.signalCode);
}

ChildProcess.prototype.spawn = function spawnChild(options) {
  const file = options.file;
  const args = options.args.slice(1);
  this.spawnfile = file;
  this.spawnargs = options.args;
  const list = stdioList(options.stdio);
  const serialization = options.serialization;
  if (serialization !== undefined && serialization !== 'json' && serialization !== 'advanced') {
    throw internal.errors.invalidArgValue('options.serialization', serialization,
                                          "must be one of: undefined, 'json', 'advanced'");
  }
  const ipcFd = list.indexOf('ipc');
  let env = envPairs(options.env);
  if (ipcFd !== -1) {
    // The child finds its end of the channel through the environment, as Node's children do.
    env = { ...(env || envPairs(process.env)), NODE_CHANNEL_FD: String(ipcFd),
            NODE_CHANNEL_SERIALIZATION_MODE: serialization || 'json' };
  }
  let started;
  try {
    started = op_child_spawn(file, args, {
      cwd: options.cwd ? String(options.cwd) : undefined,
      env,
      shell: options.shell,
      detached: !!options.detached,
    }, list);
  } catch (err) {
    if (err && typeof err.code === 'string') {
      err.errno = kErrnos[err.code] !== undefined ? kErrnos[err.code] : err.errno;
      err.syscall = `spawn ${file}`;
      err.path = file;
      err.spawnargs = args;
      err.message = `spawn ${file} ${err.code}`;
    }
    this._closesNeeded = 1;
    if (typeof err.errno === 'number') this.exitCode = err.errno;
    process.nextTick(() => {
      this.emit('error', err);
      maybeClose(this);
    });
    return err;
  }
  this._id = started.id;
  this.pid = started.pid;
  const { PipeWritable, PipeReadable } = streams();
  for (let i = 0; i < list.length; i++) {
    const id = started.stdio[i];
    if (id === null || id === undefined) {
      this.stdio.push(null);
      continue;
    }
    if (i === ipcFd) {
      this.stdio.push(null);
      this._closesNeeded++;
      require('_ipc').setupChannel(this, id, serialization || 'json', () => true, () => maybeClose(this));
      continue;
    }
    const stream = i === 0 ? new PipeWritable(id) : new PipeReadable(id);
    if (i > 0) {
      this._closesNeeded++;
      stream.on('close', () => maybeClose(this));
    }
    this.stdio.push(stream);
  }
  this.stdin = this.stdio[0] || null;
  this.stdout = this.stdio[1] || null;
  this.stderr = this.stdio[2] || null;
  op_child_wait(this._id).then(({ status, signal }) => {
    op_child_release(this._id);
    this._id = undefined;
    if (signal) this.signalCode = signal;
    else this.exitCode = status;
    if (this.stdin) this.stdin.destroy();
    this.emit('exit', this.exitCode, this.signalCode);
    maybeClose(this);
  });
  process.nextTick(() => this.emit('spawn'));
  return undefined;
};

ChildProcess.prototype.kill = function kill(sig) {
  const signal = signalOf(sig);
  if (this._id === undefined) return false;
  const r = op_child_kill(this._id, signal);
  if (r === 0) {
    this.killed = true;
    return true;
  }
  if (r === -22) throw codeError(TypeError, 'ERR_UNKNOWN_SIGNAL', `Unknown signal: ${sig}`);
  return false;
};

ChildProcess.prototype.ref = function ref() {};
ChildProcess.prototype.unref = function unref() {};

function normalizeSpawnArguments(file, args, options) {
  internal.errors.validateString(file, 'file');
  if (file.length === 0) throw internal.errors.invalidArgValue('file', file, 'cannot be empty');
  if (args === undefined || args === null) {
    args = [];
  } else if (!Array.isArray(args)) {
    if (typeof args !== 'object') throw internal.errors.invalidArgType('args', 'an instance of Array', args);
    options = args;
    args = [];
  }
  if (options === undefined || options === null) options = {};
  else internal.errors.validateObject(options, 'options');
  args = args.map(String);
  checkCommand(file, args);
  nullCheck(options.cwd ? String(options.cwd) : undefined, 'options.cwd',
            'must be a string, Uint8Array, or URL without null bytes');
  let spawnFile = file;
  let spawnArgs = [file, ...args];
  if (options.shell) {
    const command = [file, ...args].join(' ');
    spawnFile = typeof options.shell === 'string' ? options.shell : '/bin/sh';
    spawnArgs = [spawnFile, '-c', command];
  }
  return { ...options, file: spawnFile, args: spawnArgs, shellCommand: options.shell ? spawnArgs[2] : null };
}

function spawn(file, args, options) {
  const opts = normalizeSpawnArguments(file, args, options);
  const child = new ChildProcess();
  // The shell (when asked for) is started directly with its "-c" command, so it is not wrapped twice.
  child.spawn({ ...opts, file: opts.file, args: opts.args, shell: false });
  if (opts.timeout > 0 && child._id !== undefined) {
    let timer = setTimeout(() => {
      if (timer) {
        try {
          child.kill(opts.killSignal);
        } catch (err) {
          child.emit('error', err);
        }
        timer = null;
      }
    }, opts.timeout);
    child.once('exit', () => {
      if (timer) {
        clearTimeout(timer);
        timer = null;
      }
    });
  }
  return child;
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
  options = {
    encoding: 'utf8',
    timeout: 0,
    maxBuffer: 1024 * 1024,
    killSignal: 'SIGTERM',
    cwd: null,
    env: null,
    shell: false,
    ...options,
  };
  const child = spawn(file, args, {
    cwd: options.cwd,
    env: options.env,
    shell: options.shell,
    detached: options.detached,
  });
  const encoding = options.encoding && options.encoding !== 'buffer' && Buffer.isEncoding(options.encoding) ?
    options.encoding : null;
  const out = [];
  const err = [];
  let outLength = 0;
  let errLength = 0;
  let killed = false;
  let exited = false;
  let ex = null;
  let timer = null;
  const cmd = options.shell ? [file, ...args].join(' ') : commandText(file, args);

  function collected(chunks) {
    const buf = Buffer.concat(chunks);
    return encoding ? buf.toString(encoding) : buf;
  }

  function exithandler(code, signal) {
    if (exited) return;
    exited = true;
    if (timer) {
      clearTimeout(timer);
      timer = null;
    }
    if (!cb) return;
    const stdout = collected(out);
    const stderr = collected(err);
    if (!ex && code === 0 && signal === null) {
      cb(null, stdout, stderr);
      return;
    }
    if (!ex) {
      ex = new Error(`Command failed: ${cmd}\n${stderr}`);
      ex.code = code;
      ex.killed = child.killed || killed;
      ex.signal = signal;
    }
    ex.cmd = cmd;
    cb(ex, stdout, stderr);
  }

  function errorhandler(e) {
    ex = e;
    if (child.stdout) child.stdout.destroy();
    if (child.stderr) child.stderr.destroy();
    exithandler();
  }

  function kill() {
    if (child.stdout) child.stdout.destroy();
    if (child.stderr) child.stderr.destroy();
    killed = true;
    try {
      child.kill(options.killSignal);
    } catch (e) {
      ex = e;
      exithandler();
    }
  }

  if (options.timeout > 0) {
    timer = setTimeout(() => {
      kill();
      timer = null;
    }, options.timeout);
  }

  function collect(stream, chunks, which) {
    stream.on('data', (chunk) => {
      const length = which === 'stdout' ? (outLength += chunk.length) : (errLength += chunk.length);
      if (length > options.maxBuffer) {
        const keep = chunk.length - (length - options.maxBuffer);
        if (keep > 0) chunks.push(chunk.subarray(0, keep));
        ex = codeError(RangeError, 'ERR_CHILD_PROCESS_STDIO_MAXBUFFER', `${which} maxBuffer length exceeded`);
        kill();
      } else {
        chunks.push(chunk);
      }
    });
  }
  if (child.stdout) collect(child.stdout, out, 'stdout');
  if (child.stderr) collect(child.stderr, err, 'stderr');
  if (options.input !== undefined && options.input !== null && child.stdin) child.stdin.end(options.input);

  child.addListener('close', exithandler);
  child.addListener('error', errorhandler);

  // The promise form resolves with both outputs and rejects with an error that carries them.
  child[kPromise] = new Promise((resolve, reject) => {
    const original = cb;
    cb = (error, stdout, stderr) => {
      if (original) original(error, stdout, stderr);
      if (error) {
        error.stdout = stdout;
        error.stderr = stderr;
        reject(error);
      } else {
        resolve({ stdout, stderr });
      }
    };
  });
  child[kPromise].catch(() => {});
  return child;
}

// fork(): this runtime (process.execPath) running the module, with an IPC channel on descriptor 3 unless
// stdio places 'ipc' elsewhere.
function fork(modulePath, args, options) {
  if (modulePath instanceof URL) modulePath = require('url').fileURLToPath(modulePath);
  internal.errors.validateString(modulePath, 'modulePath');
  nullCheck(modulePath, 'modulePath');
  if (args === undefined || args === null) {
    args = [];
  } else if (typeof args === 'object' && !Array.isArray(args)) {
    options = args;
    args = [];
  } else if (!Array.isArray(args)) {
    throw internal.errors.invalidArgType('args', 'an instance of Array', args);
  }
  if (options !== undefined && options !== null) internal.errors.validateObject(options, 'options');
  options = { ...options, shell: false };
  options.execPath = options.execPath || process.execPath;
  const execArgv = options.execArgv || process.execArgv;
  args = [...execArgv, modulePath, ...args];
  if (typeof options.stdio === 'string') {
    options.stdio = [options.stdio, options.stdio, options.stdio, 'ipc'];
  } else if (!Array.isArray(options.stdio)) {
    const mode = options.silent ? 'pipe' : 'inherit';
    options.stdio = [mode, mode, mode, 'ipc'];
  } else if (!options.stdio.includes('ipc')) {
    throw codeError(Error, 'ERR_CHILD_PROCESS_IPC_REQUIRED',
                    "Forked processes must have an IPC channel, missing value 'ipc' in options.stdio");
  }
  return spawn(options.execPath, args, options);
}

module.exports = {
  spawnSync,
  execFileSync,
  execSync,
  execFile,
  exec,
  spawn,
  fork,
  ChildProcess,
};
