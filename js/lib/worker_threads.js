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
const SHARE_ENV = Symbol.for('nodejs.worker_threads.SHARE_ENV');
const isMainThread = self === null;
const threadId = isMainThread ? 0 : self.threadId;
const workers = new Map();  // id -> Worker

let environmentData = new Map();

// A parcel for another thread. What the engine's serializer refuses goes through structuredClone first,
// so that values it cannot copy fail with the DataCloneError that Node gives.
function cloneOut(value, env) {
  try {
    return internal.cloneOut(value);
  } catch {
    // The serializer has no form for errors: they travel as marked records and are rebuilt on arrival.
    const cloned = structuredClone(value);
    env.errors = true;
    return internal.cloneOut(markErrors(cloned, new Map()));
  }
}

const ERROR_MARK = '__zelkClonedError__';
const kErrorCtors = { Error, EvalError, RangeError, ReferenceError, SyntaxError, TypeError, URIError };

function markErrors(value, seen) {
  if (value === null || typeof value !== 'object') return value;
  if (seen.has(value)) return seen.get(value);
  if (value instanceof Error) {
    const rec = { [ERROR_MARK]: { name: value.name, message: value.message, stack: value.stack } };
    seen.set(value, rec);
    if ('cause' in value) rec[ERROR_MARK].cause = markErrors(value.cause, seen);
    return rec;
  }
  if (Array.isArray(value)) {
    seen.set(value, value);
    for (let i = 0; i < value.length; i++) value[i] = markErrors(value[i], seen);
  } else if (value instanceof Map) {
    seen.set(value, value);
    for (const [k, v] of value) value.set(k, markErrors(v, seen));
  } else if (Object.getPrototypeOf(value) === Object.prototype || Object.getPrototypeOf(value) === null) {
    seen.set(value, value);
    for (const k of Object.keys(value)) value[k] = markErrors(value[k], seen);
  }
  return value;
}

function reviveErrors(value, seen) {
  if (value === null || typeof value !== 'object') return value;
  if (seen.has(value)) return seen.get(value);
  const rec = Object.hasOwn(value, ERROR_MARK) ? value[ERROR_MARK] : undefined;
  if (rec !== undefined) {
    const Ctor = kErrorCtors[rec.name] ?? Error;
    const err = new Ctor(rec.message);
    seen.set(value, err);
    Object.defineProperty(err, 'stack', { value: rec.stack, writable: true, configurable: true, enumerable: false });
    if ('cause' in rec) {
      Object.defineProperty(err, 'cause', { value: reviveErrors(rec.cause, seen), writable: true, configurable: true, enumerable: false });
    }
    return err;
  }
  seen.set(value, value);
  if (Array.isArray(value)) {
    for (let i = 0; i < value.length; i++) value[i] = reviveErrors(value[i], seen);
  } else if (value instanceof Map) {
    for (const [k, v] of value) value.set(k, reviveErrors(v, seen));
  } else if (Object.getPrototypeOf(value) === Object.prototype || Object.getPrototypeOf(value) === null) {
    for (const k of Object.keys(value)) value[k] = reviveErrors(value[k], seen);
  }
  return value;
}

// ---- MessagePorts across threads ----
//
// A port whose peer is in another thread has an id, and every thread keeps `routes`: where each id it knows
// of lives, a local port ({ port }) or the direction of the thread that has it ({ link }, a function that
// carries an envelope one hop: to a worker or to the parent). A message for an id that lives elsewhere is
// relayed one hop further. Envelopes: { portId, ticket, ports: [[id, peerId], ...] } or { portId, close }.
const routes = new Map();
const portIds = new WeakMap();      // port -> its id
const remotePeers = new WeakMap();  // port made here for a transferred end -> its peer's id
let nextPortId = 1;
const PORT_MARK = '__zelkTransferredPort__';

function idOf(port) {
  let id = portIds.get(port);
  if (id === undefined) {
    id = `${threadId}.${nextPortId++}`;
    portIds.set(port, id);
  }
  return id;
}

function transportTo(peerId) {
  return {
    post(value, options) {
      const r = routes.get(peerId);
      if (r === undefined) return;
      if (r.port !== undefined) {
        r.port._deliver(structuredClone(value));
        return;
      }
      const env = pack(value, transferOf(options), r.link);
      env.portId = peerId;
      r.link(env);
    },
    close() {
      const r = routes.get(peerId);
      if (r === undefined) return;
      routes.delete(peerId);
      if (r.port !== undefined) r.port.close();
      else r.link({ portId: peerId, close: true });
    },
  };
}

function substitute(value, marks, seen = new Map()) {
  if (value === null || typeof value !== 'object') return value;
  if (marks.has(value)) return { [PORT_MARK]: marks.get(value) };
  if (seen.has(value)) return seen.get(value);
  if (Array.isArray(value)) {
    const out = [];
    seen.set(value, out);
    for (const v of value) out.push(substitute(v, marks, seen));
    return out;
  }
  const proto = Object.getPrototypeOf(value);
  if (proto !== Object.prototype && proto !== null) return value;
  const out = {};
  seen.set(value, out);
  for (const k of Object.keys(value)) out[k] = substitute(value[k], marks, seen);
  return out;
}

function restore(value, made, seen = new Set()) {
  if (value === null || typeof value !== 'object' || seen.has(value)) return value;
  if (Object.hasOwn(value, PORT_MARK) && made.has(value[PORT_MARK])) return made.get(value[PORT_MARK]);
  seen.add(value);
  if (Array.isArray(value) || Object.getPrototypeOf(value) === Object.prototype) {
    for (const k of Object.keys(value)) value[k] = restore(value[k], made, seen);
  }
  return value;
}

// An envelope for `link`: the value's parcel, and the ports of the transfer list, which move with it.
function pack(value, transfer, link) {
  const env = {};
  const ports = [];
  if (Array.isArray(transfer)) {
    for (const item of transfer) {
      if (item instanceof MessagePort) {
        if (item._closed) {
          throw new DOMException('MessagePort in transfer list is already detached', 'DataCloneError');
        }
        ports.push(item);
      }
    }
  }
  if (ports.length > 0) {
    const marks = new Map();
    env.ports = [];
    for (const port of ports) {
      const id = idOf(port);
      let peerId;
      const peer = port._peer();
      if (peer !== null) {
        // The peer stays here and now reaches its other end through the routes.
        peerId = idOf(peer);
        routes.set(peerId, { port: peer });
        peer._rewire(transportTo(id));
        remotePeers.set(peer, id);
      } else {
        peerId = remotePeers.get(port);
      }
      port._neuter();
      routes.set(id, { link });
      marks.set(port, id);
      env.ports.push([id, peerId]);
    }
    value = substitute(value, marks);
  }
  env.ticket = cloneOut(value, env);
  if (Array.isArray(transfer)) {
    for (const item of transfer) {
      if (item instanceof ArrayBuffer && typeof item.transfer === 'function' && !item.detached) item.transfer();
    }
  }
  return env;
}

// The value of an envelope that came over `link`, with ports made for the ends it carries.
function unpack(env, link) {
  let value = internal.cloneIn(env.ticket);
  if (env.errors) value = reviveErrors(value, new Map());
  if (!env.ports) return value;
  const made = new Map();
  for (const [id, peerId] of env.ports) {
    const port = MessagePort._remote(transportTo(peerId));
    portIds.set(port, id);
    if (peerId !== undefined) {
      remotePeers.set(port, peerId);
      if (!routes.has(peerId)) routes.set(peerId, { link });
    }
    routes.set(id, { port });
    made.set(id, port);
  }
  return restore(value, made);
}

function dropEnvelope(env) {
  if (env.ticket !== undefined) internal.cloneDrop(env.ticket);
}

// An envelope for a port id arrived over `link`: delivered here or relayed one hop on.
function routeIn(env, link) {
  const r = routes.get(env.portId);
  if (r === undefined) {
    dropEnvelope(env);
    return;
  }
  if (r.link !== undefined) {
    for (const [id, peerId] of env.ports ?? []) {
      routes.set(id, { link: r.link });
      if (peerId !== undefined && !routes.has(peerId)) routes.set(peerId, { link });
    }
    r.link(env);
    return;
  }
  if (env.close) {
    routes.delete(env.portId);
    r.port.close();
    return;
  }
  r.port._deliver(unpack(env, link));
}

function transferOf(options) {
  if (Array.isArray(options)) return options;
  if (options !== null && typeof options === 'object') return options.transfer ?? options.transferList;
  return undefined;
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
  #link = null;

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
    // The worker's environment: a copy of process.env (or of options.env), or the process's own with
    // SHARE_ENV.
    if (options.env !== SHARE_ENV) {
      const source = options.env ?? process.env;
      if (source === null || typeof source !== 'object') throw invalidArgType('options.env', 'of type object', source);
      spec.env = {};
      for (const key of Object.keys(source)) spec.env[key] = String(source[key]);
    }
    const limits = options.resourceLimits;
    if (limits !== undefined) {
      validateObject(limits, 'options.resourceLimits');
      if (limits.maxOldGenerationSizeMb > 0) spec.maxHeapMb = limits.maxOldGenerationSizeMb + (limits.maxYoungGenerationSizeMb || 0);
      if (limits.stackSizeMb > 0) spec.stackMb = limits.stackSizeMb;
    }
    // The id is known only once the worker starts: ports in workerData get their route right after.
    let id;
    const link = (env) => {
      if (!op_worker_post(id, env)) dropEnvelope(env);
    };
    const env = pack({ workerData: options.workerData, env: environmentData }, transferOf(options), link);
    spec.data = env;
    spec.limits = limitsOf(limits);
    this.#id = id = op_worker_start(spec);
    this.#link = link;
    this.threadId = this.#id;
    this.resourceLimits = limitsOf(limits);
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
    this.#link(pack(value, transferOf(transfer), this.#link));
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
        this.emit('message', unpack(event.payload, this.#link));
        break;
      case 'port':
        routeIn(event.payload, this.#link);
        break;
      case 'error': {
        const err = event.payload !== undefined ? reviveError(internal.cloneIn(event.payload)) : new Error(event.message);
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
    if (payload.portId !== undefined) routeIn(payload, parentLink);
    else parentPort._deliver(unpack(payload, parentLink));
  }
};

let workerData = null;
let resourceLimits = {};
const parentLink = (env) => {
  op_worker_to_parent(env.portId !== undefined ? 'port' : 'message', env);
};

if (!isMainThread) {
  const start = unpack(self.data, parentLink);
  workerData = start.workerData ?? null;
  resourceLimits = self.limits ?? {};
  environmentData = start.env ?? new Map();
  parentPort = MessagePort._remote({
    post(value, options) {
      parentLink(pack(value, transferOf(options), parentLink));
    },
    close() {},
  });
  // An uncaught error ends the worker and reaches the parent as its 'error' event.
  internal.workerUncaught = function workerUncaught(err) {
    let info;
    if (err instanceof InternalError && err.message === 'out of memory') {
      // The heap limit (resourceLimits) was reached.
      info = { isError: true, name: 'Error', message: 'Worker terminated due to reaching memory limit: JS heap out of memory',
        stack: 'Error [ERR_WORKER_OUT_OF_MEMORY]: Worker terminated due to reaching memory limit: JS heap out of memory',
        props: { code: 'ERR_WORKER_OUT_OF_MEMORY' } };
    } else if (err instanceof Error) {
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

function limitsOf(limits) {
  return {
    maxYoungGenerationSizeMb: limits?.maxYoungGenerationSizeMb ?? 48,
    maxOldGenerationSizeMb: limits?.maxOldGenerationSizeMb ?? 2048,
    codeRangeSizeMb: limits?.codeRangeSizeMb ?? 0,
    stackSizeMb: limits?.stackSizeMb ?? 4,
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
  if (!(port instanceof MessagePort)) {
    throw codeError(TypeError, 'ERR_INVALID_ARG_TYPE', 'The "port" argument must be a MessagePort instance');
  }
  return port._receiveOne();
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
  SHARE_ENV,
  getEnvironmentData,
  setEnvironmentData,
  markAsUntransferable,
  isMarkedAsUntransferable,
  moveMessagePortToContext,
  receiveMessageOnPort,
};
