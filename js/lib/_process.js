'use strict';
// The one `process` object of a runtime: identity and arguments, the live environment, the working
// directory, clocks, exit control, nextTick, warnings and the three standard streams. The bootstrap loads
// this module and makes its export the global `process`; "process" re-exports the same object.

const {
  op_process_info,
  op_zelk_version,
  op_env_get,
  op_env_set,
  op_env_delete,
  op_env_keys,
  op_cwd,
  op_chdir,
  op_hrtime,
  op_rss,
  op_process_ids,
  op_write,
  op_signal_watch,
  op_process_kill,
} = internal.ops;

const EventEmitter = require('events');

const kNsPerSec = 1e9;
const kUmask = 0o022;
const kAbortCode = 134;
const kNodeVersion = '20.0.0';

// process.env: every access goes to the real environment, so values are always strings and changes are
// seen by child processes and other runtimes at once.
const envHandler = {
  get(target, key) {
    if (typeof key !== 'string') return undefined;
    return op_env_get(key);
  },
  set(target, key, value) {
    if (typeof key === 'string') op_env_set(key, String(value));
    return true;
  },
  has(target, key) {
    return typeof key === 'string' && op_env_get(key) !== undefined;
  },
  deleteProperty(target, key) {
    if (typeof key === 'string') op_env_delete(key);
    return true;
  },
  ownKeys() {
    // A proxy's key list must not repeat a name, and a malformed environment block could.
    return [...new Set(op_env_keys())];
  },
  getOwnPropertyDescriptor(target, key) {
    if (typeof key !== 'string') return undefined;
    const value = op_env_get(key);
    if (value === undefined) return undefined;
    return { value, writable: true, enumerable: true, configurable: true };
  },
  defineProperty(target, key, descriptor) {
    if (typeof key === 'string' && 'value' in descriptor) op_env_set(key, String(descriptor.value));
    return true;
  },
};

function toInt32(value) {
  return Number(value) | 0;
}

function cwd() {
  return op_cwd();
}

// A failure names the current folder as its path and the asked one as dest, with Node's order of keys.
function chdir(directory) {
  internal.errors.validateString(directory, 'directory');
  try {
    op_chdir(directory);
  } catch (e) {
    if (e === null || typeof e !== 'object' || e.syscall !== 'chdir') throw e;
    let from;
    try {
      from = op_cwd();
    } catch {
      from = e.path;
    }
    const head = String(e.message).split(',')[0];
    const err = new Error(`${head}, chdir '${from}' -> '${directory}'`);
    Object.assign(err, { errno: e.errno, code: e.code, syscall: 'chdir', path: from, dest: directory });
    Error.captureStackTrace(err, chdir);
    throw err;
  }
}

function umask() {
  return kUmask;
}

function uptime() {
  const [s, ns] = op_hrtime();
  return s + ns / kNsPerSec;
}

function hrtime(prev) {
  const [s, ns] = op_hrtime();
  if (prev === undefined) return [s, ns];
  let secs = s - prev[0];
  let nanos = ns - prev[1];
  if (nanos < 0) {
    secs -= 1;
    nanos += kNsPerSec;
  }
  return [secs, nanos];
}

hrtime.bigint = function bigint() {
  const [s, ns] = op_hrtime();
  return BigInt(s) * 1000000000n + BigInt(ns);
};

// The engine's heap: everything it allocated (heapTotal), the part in use (heapUsed) and the bytes of
// array buffers (external and arrayBuffers).
function memoryUsage() {
  const heap = internal.heapStats();
  return { rss: op_rss(), heapTotal: heap.total, heapUsed: heap.used, external: heap.external, arrayBuffers: heap.external };
}

memoryUsage.rss = function rss() {
  return op_rss();
};

function cpuUsage() {
  return { user: 0, system: 0 };
}

function resourceUsage() {
  return { maxRSS: Math.round(op_rss() / 1024) };
}

function getuid() {
  return op_process_ids()[0];
}

function geteuid() {
  return op_process_ids()[1];
}

function getgid() {
  return op_process_ids()[2];
}

function getegid() {
  return op_process_ids()[3];
}

// Node lists the effective group first when the system leaves it out.
function getgroups() {
  const ids = op_process_ids();
  const groups = ids[4];
  return groups.includes(ids[3]) ? groups : [...groups, ids[3]];
}

function kill(pid, signal) {
  // eslint-disable-next-line eqeqeq
  if (pid != (pid | 0)) throw internal.errors.invalidArgType('pid', 'of type number', pid);
  if (signal === undefined) signal = 'SIGTERM';
  else if (typeof signal !== 'number' && typeof signal !== 'string') {
    throw internal.errors.codeError(TypeError, 'ERR_UNKNOWN_SIGNAL', `Unknown signal: ${signal}`);
  }
  op_process_kill(pid | 0, signal);
  return true;
}

// Signal listeners: the first listener for a signal name starts delivering it, the last one removed lets
// its default action happen again.
const kSignalName = /^SIG[A-Z0-9]+$/;
let signalBridge = false;

function watchSignals(emitter) {
  emitter.on('newListener', (event) => {
    if (typeof event !== 'string' || !kSignalName.test(event) || emitter.listenerCount(event) > 0) return;
    if (!signalBridge) {
      signalBridge = true;
      internal.require('zelk').host.on('zelk:signal', ([name, number]) => {
        emitter.emit(name, name, number);
      });
    }
    op_signal_watch(event, true);
  });
  emitter.on('removeListener', (event) => {
    if (typeof event !== 'string' || !kSignalName.test(event) || emitter.listenerCount(event) > 0) return;
    op_signal_watch(event, false);
  });
}

function abort() {
  internal.terminate(kAbortCode);
}

function nextTick(callback, ...args) {
  internal.errors.validateFunction(callback, 'callback');
  if (process._exiting) return;
  internal.queueTick(callback, args.length === 0 ? undefined : args);
}

function exit(code) {
  if (code !== undefined) process.exitCode = code;
  const c = process.exitCode === undefined ? 0 : toInt32(process.exitCode);
  if (!process._exiting) {
    process._exiting = true;
    process.emit('exit', c);
  }
  // An exit listener may have changed exitCode.
  const final = process.exitCode;
  internal.terminate(final === undefined ? c : toInt32(final));
}

function reallyExit(code) {
  internal.terminate(code | 0);
}

function emitWarning(warning, type, code) {
  if (type !== null && typeof type === 'object') {
    code = type.code;
    type = type.type;
  }
  let w;
  if (typeof warning === 'string') {
    w = new Error(warning);
    w.name = type ? String(type) : 'Warning';
    if (code !== undefined) w.code = code;
  } else if (warning !== null && (typeof warning === 'object' || typeof warning === 'function')) {
    w = warning;
  } else {
    // Matches Node: anything that cannot carry a name and a message is refused up front.
    throw internal.errors.invalidArgType('warning', 'of type string or an instance of Error', warning);
  }
  if (w.name === 'DeprecationWarning' && process.noDeprecation) return;
  process.nextTick(() => {
    process.emit('warning', w);
    // Printed whether or not the program listens for warnings too, as in Node.
    const prefix = w.code ? `[${w.code}] ` : '';
    op_write(2, `(zelk:${process.pid}) ${prefix}${w.name}: ${w.message}\n`);
  });
}

function binding() {
  throw new Error('No such module');
}

function getBuiltinModule(id) {
  let name = String(id);
  if (name.startsWith('node:')) name = name.slice(5);
  try {
    return internal.require(name);
  } catch {
    return undefined;
  }
}

const info = op_process_info();
const version = op_zelk_version();

const process = Object.create(EventEmitter.prototype);
EventEmitter.call(process);
Object.defineProperty(process, Symbol.toStringTag, {
  value: 'process',
  writable: false,
  enumerable: false,
  configurable: true,
});

process.title = 'zelk';
process.version = `v${version}`;
// `node` names the Node.js line whose interface this runtime follows. Widely used packages read it without
// a guard at load time (process.versions.node.split('.') in fast-glob's directory scanner, version checks in
// resolve and yargs-parser) and crash when it is missing.
process.versions = { zelk: version, quickjs: 'ng', node: kNodeVersion };
process.release = { name: 'zelk' };
process.arch = info.arch;
process.platform = info.platform;
process.pid = info.pid;
process.ppid = info.ppid;
process.execPath = info.execPath;
process.execArgv = [];
process.argv = [info.execPath, ...info.argv];
process.argv0 = 'zelk';
process.exitCode = undefined;
process.features = { inspector: false, ipv6: true, tls: true, typescript: false };
process.config = { variables: {} };
Object.defineProperty(process, '_exiting', { value: false, writable: true, enumerable: false, configurable: true });
process.env = new Proxy({}, envHandler);
// The standard streams are made on first use (the stream classes load only then).
for (const [name, fd] of [['stdin', 0], ['stdout', 1], ['stderr', 2]]) {
  Object.defineProperty(process, name, {
    configurable: true,
    enumerable: true,
    get() {
      return require('_stdio').stdioStream(fd);
    },
    set(value) {
      Object.defineProperty(process, name, { value, writable: true, configurable: true, enumerable: true });
    },
  });
}

process.cwd = cwd;
process.chdir = chdir;
process.umask = umask;
process.uptime = uptime;
process.hrtime = hrtime;
process.memoryUsage = memoryUsage;
process.cpuUsage = cpuUsage;
process.resourceUsage = resourceUsage;
process.getuid = getuid;
process.geteuid = geteuid;
process.getgid = getgid;
process.getegid = getegid;
process.getgroups = getgroups;
process.kill = kill;
process.abort = abort;
process.nextTick = nextTick;
process.exit = exit;
process.reallyExit = reallyExit;
process.emitWarning = emitWarning;
process.binding = binding;
process.getBuiltinModule = getBuiltinModule;

watchSignals(process);

// The built-in warning listener (listenerCount('warning') is 1 in a fresh process, as in Node).
process.on('warning', () => {});

module.exports = process;
