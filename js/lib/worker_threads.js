'use strict';
// worker_threads: each Worker runs in a runtime of its own on a thread of its own, with its own event
// loop. Values cross as parcels of the engine's serializer (structured clone; SharedArrayBuffers stay
// shared), carried by host messages: "zelk:worker" into the parent, "zelk:worker-port" into a worker.

const EventEmitter = require('events');
const path = require('path');
const { MessageChannel, MessagePort, BroadcastChannel } = require('_messaging');
const { codeError, invalidArgType, validateObject } = internal.errors;
const {
  op_worker_start, op_worker_post, op_worker_terminate, op_worker_ref, op_worker_reap, op_worker_self,
  op_worker_to_parent,
} = internal.ops;

const self = op_worker_self();
const isMainThread = self === null;
const threadId = isMainThread ? 0 : self.threadId;
const workers = new Map();  // id -> Worker

let environmentData = new Map();

// A parcel for another thread. What the engine's serializer refuses goes through structuredClone first,
// so that values it cannot copy fail with the DataCloneError that Node gives.
function pack(value, transfer) {
  let ticket;
  try {
    ticket = internal.cloneOut(value);
  } catch {
    ticket = internal.cloneOut(structuredClone(value));
  }
  if (Array.isArray(transfer)) {
    for (const item of transfer) {
      if (item instanceof ArrayBuffer && typeof item.transfer === 'function' && !item.detached) item.transfer();
    }
  }
  return ticket;
}

function transferOf(options) {
  if (Array.isArray(options)) return options;
  if (options !== null && typeof options === 'object') return options.transfer ?? options.transferList;
  return undefined;
}

function unpack(ticket) {
  return internal.cloneIn(ticket);
}

// An error from the worker, rebuilt in this thread: its class by name, message, stack and own fields.
function reviveError(info) {
  if (info === null || typeof info !== 'object' || !info.isError) return info?.value;
  const Ctor = globalThis[info.name] && globalThis[info.name].prototype instanceof Error ? globalThis[info.name] : Error;
  const err = new Ctor(info.message);
  if (Ctor === Error && info.name !== 'Error') {
    Object.defineProperty(err, 'name', { value: info.name, writable: true, configurable: true, enumerable: false });
  }
  Object.defineProperty(err, 'stack', { value: info.stack, writable: true, configurable: true, enumerable: false });
  for (const [k, v] of Object.entries(info.props || {})) err[k] = v;
  return err;
}

class Worker extends EventEmitter {
  #id;
  #exited = false;
  #exitCode = undefined;
  #terminating = null;

  constructor(filename, options = {}) {
    super();
    if (options === null || typeof options !== 'object') validateObject(options, 'options');
    const spec = {};
    if (options.eval) {
      if (typeof filename !== 'string') throw invalidArgType('filename', 'of type string', filename);
      spec.code = filename;
    } else {
      if (filename instanceof URL) {
        if (filename.protocol !== 'file:') {
          throw codeError(TypeError, 'ERR_WORKER_UNSUPPORTED_OPERATION', `The worker script or module filename must be an absolute path or a relative path starting with './' or '../'. Received "${filename.href}"`);
        }
        filename = require('url').fileURLToPath(filename);
      } else if (typeof filename !== 'string') {
        throw invalidArgType('filename', 'of type string or an instance of URL', filename);
      } else if (filename.startsWith('data:')) {
        throw codeError(TypeError, 'ERR_WORKER_UNSUPPORTED_OPERATION', 'data: URLs are not supported by Zelk yet; write the code to a file or use { eval: true }');
      } else if (!path.isAbsolute(filename) && !/^\.\.?[\\/]/.test(filename)) {
        throw codeError(TypeError, 'ERR_WORKER_PATH',
          `The worker script or module filename must be an absolute path or a relative path starting with './' or '../'. Received "${filename}"`);
      }
      spec.file = path.resolve(filename);
    }
    if (options.argv !== undefined) {
      if (!Array.isArray(options.argv)) throw invalidArgType('options.argv', 'an instance of Array', options.argv);
      spec.argv = options.argv.map(String);
    }
    if (options.name !== undefined) spec.name = `${options.name}`;
    const limits = options.resourceLimits;
    if (limits !== undefined) {
      validateObject(limits, 'options.resourceLimits');
      if (limits.maxOldGenerationSizeMb > 0) spec.maxHeapMb = limits.maxOldGenerationSizeMb + (limits.maxYoungGenerationSizeMb || 0);
      if (limits.stackSizeMb > 0) spec.stackMb = limits.stackSizeMb;
    }
    spec.data = pack({ workerData: options.workerData, env: environmentData }, transferOf(options));
    this.#id = op_worker_start(spec);
    this.threadId = this.#id;
    this.resourceLimits = {
      maxYoungGenerationSizeMb: limits?.maxYoungGenerationSizeMb ?? 48,
      maxOldGenerationSizeMb: limits?.maxOldGenerationSizeMb ?? 2048,
      codeRangeSizeMb: limits?.codeRangeSizeMb ?? 0,
      stackSizeMb: limits?.stackSizeMb ?? 4,
    };
    this.stdin = null;
    this.stdout = null;
    this.stderr = null;
    this.performance = { eventLoopUtilization() { return { idle: 0, active: 0, utilization: 0 }; } };
    workers.set(this.#id, this);
  }

  postMessage(value, transfer) {
    if (arguments.length === 0) {
      throw codeError(TypeError, 'ERR_MISSING_ARGS', 'The "value" argument must be specified');
    }
    if (this.#exited) return;
    const ticket = pack(value, transferOf(transfer));
    if (!op_worker_post(this.#id, ticket)) internal.cloneDrop(ticket);
  }

  terminate(callback) {
    if (typeof callback === 'function') {
      process.emitWarning('Passing a callback to worker.terminate() is deprecated. It returns a Promise instead.',
        'DeprecationWarning', 'DEP0132');
    }
    if (this.#exited) {
      const p = Promise.resolve(this.#exitCode);
      if (typeof callback === 'function') p.then((code) => callback(null, code));
      return p;
    }
    if (this.#terminating === null) {
      this.#terminating = new Promise((resolve) => this.once('exit', resolve));
      op_worker_terminate(this.#id);
    }
    if (typeof callback === 'function') this.#terminating.then((code) => callback(null, code));
    return this.#terminating;
  }

  ref() {
    if (!this.#exited) op_worker_ref(this.#id, true);
  }

  unref() {
    if (!this.#exited) op_worker_ref(this.#id, false);
  }

  getHeapSnapshot() {
    return Promise.reject(codeError(Error, 'ERR_NOT_SUPPORTED', 'worker.getHeapSnapshot is not supported by Zelk yet; use process.memoryUsage() in the worker instead'));
  }

  _event(event) {
    switch (event.kind) {
      case 'online':
        this.emit('online');
        break;
      case 'message':
        this.emit('message', unpack(event.payload));
        break;
      case 'error': {
        const err = event.payload !== undefined ? reviveError(unpack(event.payload)) : new Error(event.message);
        this.emit('error', err);
        break;
      }
      case 'exit':
        this.#exited = true;
        this.#exitCode = event.code;
        this.threadId = -1;
        workers.delete(this.#id);
        op_worker_reap(this.#id);
        this.emit('exit', event.code);
        break;
    }
  }
}

// Host messages for this module (the host bridge hands every "zelk:worker..." message here).
let parentPort = null;

internal.workerMessage = function workerMessage(name, payload) {
  if (name === 'zelk:worker') {
    const w = workers.get(payload.id);
    if (w !== undefined) w._event(payload);
  } else if (name === 'zelk:worker-port' && parentPort !== null) {
    parentPort._deliver(unpack(payload.ticket));
  }
};

let workerData = null;
let resourceLimits = {};

if (!isMainThread) {
  const start = unpack(self.data);
  workerData = start.workerData ?? null;
  environmentData = start.env ?? new Map();
  parentPort = MessagePort._remote({
    post(value, options) {
      op_worker_to_parent('message', pack(value, transferOf(options)));
    },
    close() {},
  });
  // An uncaught error ends the worker and reaches the parent as its 'error' event.
  internal.workerUncaught = function workerUncaught(err) {
    let info;
    if (err instanceof Error) {
      const props = {};
      for (const k of Object.keys(err)) {
        try {
          props[k] = structuredClone(err[k]);
        } catch {}
      }
      info = { isError: true, name: err.name, message: err.message, stack: err.stack, props };
    } else {
      try {
        info = { isError: false, value: structuredClone(err) };
      } catch {
        info = { isError: false, value: String(err) };
      }
    }
    op_worker_to_parent('error', internal.cloneOut(info));
  };
}

function getEnvironmentData(key) {
  return environmentData.get(key);
}

function setEnvironmentData(key, value) {
  if (value === undefined) environmentData.delete(key);
  else environmentData.set(key, value);
}

function markAsUntransferable() {}
function isMarkedAsUntransferable() {
  return false;
}

function moveMessagePortToContext() {
  throw codeError(Error, 'ERR_NOT_SUPPORTED', 'moveMessagePortToContext is not supported by Zelk yet; post messages between contexts instead');
}

function receiveMessageOnPort(port) {
  if (!(port instanceof MessagePort)) throw invalidArgType('port', 'an instance of MessagePort', port);
  return port._receiveOne?.();
}

module.exports = {
  isMainThread,
  parentPort,
  workerData,
  threadId,
  resourceLimits,
  Worker,
  MessageChannel,
  MessagePort,
  BroadcastChannel,
  SHARE_ENV: Symbol.for('nodejs.worker_threads.SHARE_ENV'),
  getEnvironmentData,
  setEnvironmentData,
  markAsUntransferable,
  isMarkedAsUntransferable,
  moveMessagePortToContext,
  receiveMessageOnPort,
};
