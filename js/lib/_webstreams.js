'use strict';
// The WHATWG streams: ReadableStream (default and byte streams), WritableStream, TransformStream, their
// readers, writers and controllers, the queuing strategies, TextEncoderStream/TextDecoderStream and
// CompressionStream/DecompressionStream (on the zlib module). The bootstrap installs the classes as lazy
// globals; `stream/web` exports them. The algorithms follow the specification's steps, kept compact:
// internal state lives in symbol-keyed slots so that inspection shows none of it.

const { Buffer } = require('buffer');
const { invalidArgType } = internal.errors;

const S = Symbol('state');

let DOMExceptionClass;
function domException(message, name) {
  DOMExceptionClass ??= internal.require('_web').DOMException;
  return new DOMExceptionClass(message, name);
}

function typeError(message, code) {
  const err = new TypeError(message);
  if (code) err.code = code;
  return err;
}

function invalidState(message) {
  return typeError(message ?? 'Invalid state', 'ERR_INVALID_STATE');
}

function deferred() {
  const d = { settled: false };
  d.promise = new Promise((resolve, reject) => {
    d.resolve = (v) => {
      d.settled = true;
      resolve(v);
    };
    d.reject = (e) => {
      d.settled = true;
      reject(e);
    };
  });
  return d;
}

function rejected(err) {
  const p = Promise.reject(err);
  p.catch(() => {});
  return p;
}

function markHandled(p) {
  p.catch(() => {});
  return p;
}

function promiseCall(fn, thisArg, ...args) {
  if (fn === undefined) return Promise.resolve();
  try {
    return Promise.resolve(fn.apply(thisArg, args));
  } catch (err) {
    return rejected(err);
  }
}

function method(obj, name) {
  const fn = obj == null ? undefined : obj[name];
  if (fn === undefined || fn === null) return undefined;
  if (typeof fn !== 'function') throw typeError(`The "${name}" property must be a function`, 'ERR_INVALID_ARG_TYPE');
  return fn;
}

function extractHighWaterMark(strategy, def) {
  if (strategy == null || strategy.highWaterMark === undefined) return def;
  const hwm = Number(strategy.highWaterMark);
  if (Number.isNaN(hwm) || hwm < 0) {
    const err = new RangeError(`The value of "strategy.highWaterMark" is invalid. Received ${strategy.highWaterMark}`);
    err.code = 'ERR_INVALID_ARG_VALUE';
    throw err;
  }
  return hwm;
}

function extractSizeAlgorithm(strategy) {
  const size = strategy == null ? undefined : strategy.size;
  if (size === undefined) return () => 1;
  if (typeof size !== 'function') throw typeError('The "strategy.size" property must be of type function', 'ERR_INVALID_ARG_TYPE');
  return (chunk) => size(chunk);
}

// ---------------------------------------------------------------------------------------------------------
// Queuing strategies.

class ByteLengthQueuingStrategy {
  constructor(init) {
    if (init == null || typeof init !== 'object') throw invalidArgType('init', 'of type object', init);
    if (init.highWaterMark === undefined) throw typeError('The "init.highWaterMark" property must be of type number', 'ERR_MISSING_OPTION');
    this[S] = { highWaterMark: Number(init.highWaterMark) };
  }
  get highWaterMark() {
    return this[S].highWaterMark;
  }
  get size() {
    return byteLengthSize;
  }
}
function byteLengthSize(chunk) {
  return chunk.byteLength;
}

class CountQueuingStrategy {
  constructor(init) {
    if (init == null || typeof init !== 'object') throw invalidArgType('init', 'of type object', init);
    if (init.highWaterMark === undefined) throw typeError('The "init.highWaterMark" property must be of type number', 'ERR_MISSING_OPTION');
    this[S] = { highWaterMark: Number(init.highWaterMark) };
  }
  get highWaterMark() {
    return this[S].highWaterMark;
  }
  get size() {
    return countSize;
  }
}
function countSize() {
  return 1;
}

// ---------------------------------------------------------------------------------------------------------
// ReadableStream.

function isReadable(v) {
  return v != null && typeof v === 'object' && v[S] !== undefined && v[S].kind === 'readable';
}

function checkReadable(v) {
  if (!isReadable(v)) throw typeError('The "this" argument must be an instance of ReadableStream', 'ERR_INVALID_THIS');
  return v[S];
}

class ReadableStream {
  constructor(source = undefined, strategy = {}) {
    if (source !== undefined && (source === null || typeof source !== 'object')) {
      throw invalidArgType('source', 'of type object', source);
    }
    initReadable(this);
    const type = source?.type;
    if (type !== undefined && String(type) !== 'bytes') {
      throw typeError(`The argument 'source.type' is invalid. Received ${type}`, 'ERR_INVALID_ARG_VALUE');
    }
    if (type !== undefined) {
      if (strategy?.size !== undefined) throw new RangeError('The "size" option is not allowed for byte streams');
      setupByteController(this, source, extractHighWaterMark(strategy, 0));
    } else {
      setupDefaultController(this, source, extractHighWaterMark(strategy, 1), extractSizeAlgorithm(strategy));
    }
  }

  get locked() {
    return checkReadable(this).reader !== undefined;
  }

  cancel(reason = undefined) {
    const st = checkReadable(this);
    if (st.reader !== undefined) return rejected(invalidState('ReadableStream is locked'));
    return readableCancel(this, reason);
  }

  getReader(options = undefined) {
    checkReadable(this);
    const mode = options?.mode;
    if (mode === undefined) return new ReadableStreamDefaultReader(this);
    if (String(mode) !== 'byob') {
      throw typeError(`The argument 'options.mode' is invalid. Received ${mode}`, 'ERR_INVALID_ARG_VALUE');
    }
    return new ReadableStreamBYOBReader(this);
  }

  pipeThrough(transform, options = {}) {
    checkReadable(this);
    const { readable, writable } = transform ?? {};
    if (!isReadable(readable)) throw typeError('The "transform.readable" property must be an instance of ReadableStream', 'ERR_INVALID_ARG_TYPE');
    if (!isWritable(writable)) throw typeError('The "transform.writable" property must be an instance of WritableStream', 'ERR_INVALID_ARG_TYPE');
    if (this.locked) throw invalidState('The ReadableStream is locked');
    if (writable.locked) throw invalidState('The WritableStream is locked');
    markHandled(pipeTo(this, writable, options));
    return readable;
  }

  pipeTo(destination, options = {}) {
    try {
      checkReadable(this);
      if (!isWritable(destination)) throw typeError('The "destination" argument must be an instance of WritableStream', 'ERR_INVALID_ARG_TYPE');
      if (this.locked) throw invalidState('The ReadableStream is locked');
      if (destination.locked) throw invalidState('The WritableStream is locked');
    } catch (err) {
      return rejected(err);
    }
    return pipeTo(this, destination, options);
  }

  tee() {
    checkReadable(this);
    return tee(this);
  }

  values(options = undefined) {
    checkReadable(this);
    return readableIterator(this, !!options?.preventCancel);
  }

  [Symbol.asyncIterator](options) {
    return this.values(options);
  }

  static from(iterable) {
    return readableFrom(iterable);
  }

  get [Symbol.toStringTag]() {
    return 'ReadableStream';
  }
}

function initReadable(stream) {
  stream[S] = { kind: 'readable', state: 'readable', reader: undefined, storedError: undefined, disturbed: false,
    controller: undefined };
}

function readableClose(stream) {
  const st = stream[S];
  st.state = 'closed';
  const reader = st.reader;
  if (reader === undefined) return;
  const rs = reader[S];
  rs.closed.resolve();
  if (rs.kind === 'default') {
    const requests = rs.readRequests;
    rs.readRequests = [];
    for (const req of requests) req.close();
  }
}

function readableError(stream, e) {
  const st = stream[S];
  st.state = 'errored';
  st.storedError = e;
  const reader = st.reader;
  if (reader === undefined) return;
  const rs = reader[S];
  rs.closed.reject(e);
  markHandled(rs.closed.promise);
  const requests = rs.kind === 'default' ? rs.readRequests : rs.readIntoRequests;
  if (rs.kind === 'default') rs.readRequests = [];
  else rs.readIntoRequests = [];
  for (const req of requests) req.error(e);
}

function readableCancel(stream, reason) {
  const st = stream[S];
  st.disturbed = true;
  if (st.state === 'closed') return Promise.resolve();
  if (st.state === 'errored') return rejected(st.storedError);
  readableClose(stream);
  const reader = st.reader;
  if (reader !== undefined && reader[S].kind === 'byob') {
    const requests = reader[S].readIntoRequests;
    reader[S].readIntoRequests = [];
    for (const req of requests) req.close(undefined);
  }
  return st.controller.cancelSteps(reason).then(() => undefined);
}

function readableAddReadRequest(stream, req) {
  stream[S].reader[S].readRequests.push(req);
}

function readableFulfillReadRequest(stream, chunk, done) {
  const rs = stream[S].reader[S];
  const req = rs.readRequests.shift();
  if (done) req.close();
  else req.chunk(chunk);
}

function readableNumReadRequests(stream) {
  const reader = stream[S].reader;
  return reader === undefined || reader[S].kind !== 'default' ? 0 : reader[S].readRequests.length;
}

function readableNumReadIntoRequests(stream) {
  const reader = stream[S].reader;
  return reader === undefined || reader[S].kind !== 'byob' ? 0 : reader[S].readIntoRequests.length;
}

// Default controller.

class ReadableStreamDefaultController {
  constructor(token) {
    if (token !== S) throw typeError('Illegal constructor', 'ERR_ILLEGAL_CONSTRUCTOR');
  }
  get desiredSize() {
    return defaultDesiredSize(this[S]);
  }
  close() {
    const c = this[S];
    if (!defaultCanCloseOrEnqueue(c)) throw invalidState('Controller is already closed');
    defaultControllerClose(c);
  }
  enqueue(chunk = undefined) {
    const c = this[S];
    if (!defaultCanCloseOrEnqueue(c)) throw invalidState('Controller is already closed');
    defaultControllerEnqueue(c, chunk);
  }
  error(e = undefined) {
    defaultControllerError(this[S], e);
  }
  get [Symbol.toStringTag]() {
    return 'ReadableStreamDefaultController';
  }
}

function defaultDesiredSize(c) {
  const state = c.stream[S].state;
  if (state === 'errored') return null;
  if (state === 'closed') return 0;
  return c.hwm - c.queueTotalSize;
}

function defaultCanCloseOrEnqueue(c) {
  return !c.closeRequested && c.stream[S].state === 'readable';
}

function defaultClearAlgorithms(c) {
  c.pull = undefined;
  c.cancel = undefined;
  c.size = undefined;
}

function defaultControllerClose(c) {
  if (!defaultCanCloseOrEnqueue(c)) return;
  c.closeRequested = true;
  if (c.queue.length === 0) {
    defaultClearAlgorithms(c);
    readableClose(c.stream);
  }
}

function defaultControllerEnqueue(c, chunk) {
  if (!defaultCanCloseOrEnqueue(c)) return;
  const stream = c.stream;
  if (stream[S].reader !== undefined && readableNumReadRequests(stream) > 0) {
    readableFulfillReadRequest(stream, chunk, false);
  } else {
    let size;
    try {
      size = c.size(chunk);
      size = Number(size);
      if (!(size >= 0) || size === Infinity) throw new RangeError('The chunk size is invalid');
    } catch (err) {
      defaultControllerError(c, err);
      throw err;
    }
    c.queue.push({ value: chunk, size });
    c.queueTotalSize += size;
  }
  defaultCallPullIfNeeded(c);
}

function defaultControllerError(c, e) {
  if (c.stream[S].state !== 'readable') return;
  c.queue = [];
  c.queueTotalSize = 0;
  defaultClearAlgorithms(c);
  readableError(c.stream, e);
}

function defaultShouldCallPull(c) {
  const stream = c.stream;
  if (!defaultCanCloseOrEnqueue(c) || !c.started) return false;
  if (stream[S].reader !== undefined && readableNumReadRequests(stream) > 0) return true;
  return defaultDesiredSize(c) > 0;
}

// Calls the source's pull unless `should` says no; a pull asked for while one runs follows it once.
function callPullIfNeeded(c, should, fail) {
  if (!should(c)) return;
  if (c.pulling) {
    c.pullAgain = true;
    return;
  }
  c.pulling = true;
  c.pull().then(() => {
    c.pulling = false;
    if (c.pullAgain) {
      c.pullAgain = false;
      callPullIfNeeded(c, should, fail);
    }
  }, (e) => fail(c, e));
}

function defaultCallPullIfNeeded(c) {
  callPullIfNeeded(c, defaultShouldCallPull, defaultControllerError);
}

function setupDefaultController(stream, source, hwm, size, algorithms) {
  const controller = new ReadableStreamDefaultController(S);
  const c = { stream, queue: [], queueTotalSize: 0, started: false, closeRequested: false, pullAgain: false,
    pulling: false, hwm, size, pull: undefined, cancel: undefined, object: controller };
  controller[S] = c;
  let start;
  if (algorithms) {
    ({ start, pull: c.pull, cancel: c.cancel } = algorithms);
  } else {
    const startFn = method(source, 'start');
    const pullFn = method(source, 'pull');
    const cancelFn = method(source, 'cancel');
    start = () => (startFn ? startFn.call(source, controller) : undefined);
    c.pull = () => promiseCall(pullFn, source, controller);
    c.cancel = (reason) => promiseCall(cancelFn, source, reason);
  }
  c.cancelSteps = (reason) => {
    c.queue = [];
    c.queueTotalSize = 0;
    const result = c.cancel ? c.cancel(reason) : Promise.resolve();
    defaultClearAlgorithms(c);
    return result;
  };
  c.pullSteps = (req) => {
    if (c.queue.length > 0) {
      const { value, size } = c.queue.shift();
      c.queueTotalSize -= size;
      if (c.queue.length === 0) c.queueTotalSize = 0;
      if (c.closeRequested && c.queue.length === 0) {
        defaultClearAlgorithms(c);
        readableClose(stream);
      } else {
        defaultCallPullIfNeeded(c);
      }
      req.chunk(value);
    } else {
      readableAddReadRequest(stream, req);
      defaultCallPullIfNeeded(c);
    }
  };
  c.releaseSteps = () => {};
  stream[S].controller = c;
  const startResult = start();
  Promise.resolve(startResult).then(() => {
    c.started = true;
    defaultCallPullIfNeeded(c);
  }, (e) => defaultControllerError(c, e));
}

// Byte stream controller: chunks are byte views; a BYOB reader's reads fill its own views from the queue,
// and a source that answers byobRequest writes straight into them.

class ReadableByteStreamController {
  constructor(token) {
    if (token !== S) throw typeError('Illegal constructor', 'ERR_ILLEGAL_CONSTRUCTOR');
  }
  get byobRequest() {
    const c = this[S];
    if (c.byobRequest === null && c.pendingPullIntos.length > 0) {
      const d = c.pendingPullIntos[0];
      const view = new Uint8Array(d.buffer, d.byteOffset + d.bytesFilled, d.byteLength - d.bytesFilled);
      const req = new ReadableStreamBYOBRequest(S);
      req[S] = { controller: c, view };
      c.byobRequest = req;
    }
    return c.byobRequest;
  }
  get desiredSize() {
    return byteDesiredSize(this[S]);
  }
  close() {
    const c = this[S];
    if (c.closeRequested) throw invalidState('Controller is already closed');
    if (c.stream[S].state !== 'readable') throw invalidState('ReadableStream is already closed');
    byteControllerClose(c);
  }
  enqueue(chunk) {
    const c = this[S];
    if (!ArrayBuffer.isView(chunk)) {
      throw typeError('The "chunk" argument must be an instance of ArrayBufferView', 'ERR_INVALID_ARG_TYPE');
    }
    if (chunk.byteLength === 0) throw typeError('chunk ArrayBuffer is zero-length or detached', 'ERR_INVALID_STATE');
    if (c.closeRequested) throw invalidState('Controller is already closed');
    if (c.stream[S].state !== 'readable') throw invalidState('ReadableStream is already closed');
    byteControllerEnqueue(c, chunk);
  }
  error(e = undefined) {
    byteControllerError(this[S], e);
  }
  get [Symbol.toStringTag]() {
    return 'ReadableByteStreamController';
  }
}

class ReadableStreamBYOBRequest {
  constructor(token) {
    if (token !== S) throw typeError('Illegal constructor', 'ERR_ILLEGAL_CONSTRUCTOR');
  }
  get view() {
    return this[S].view;
  }
  respond(bytesWritten) {
    const { controller: c, view } = this[S];
    if (c === undefined) throw invalidState('This BYOB request has been invalidated');
    const n = Number(bytesWritten);
    if (!(n >= 0) || n > view.byteLength) throw new RangeError(`The value of "bytesWritten" is out of range. Received ${bytesWritten}`);
    byteRespond(c, n);
  }
  respondWithNewView(view) {
    const { controller: c } = this[S];
    if (c === undefined) throw invalidState('This BYOB request has been invalidated');
    if (!ArrayBuffer.isView(view)) throw typeError('The "view" argument must be an instance of ArrayBufferView', 'ERR_INVALID_ARG_TYPE');
    const d = c.pendingPullIntos[0];
    const target = new Uint8Array(d.buffer, d.byteOffset + d.bytesFilled, view.byteLength);
    if (view.buffer !== d.buffer) target.set(new Uint8Array(view.buffer, view.byteOffset, view.byteLength));
    byteRespond(c, view.byteLength);
  }
  get [Symbol.toStringTag]() {
    return 'ReadableStreamBYOBRequest';
  }
}

function byteDesiredSize(c) {
  const state = c.stream[S].state;
  if (state === 'errored') return null;
  if (state === 'closed') return 0;
  return c.hwm - c.queueTotalSize;
}

function byteInvalidateRequest(c) {
  if (c.byobRequest === null) return;
  c.byobRequest[S].controller = undefined;
  c.byobRequest = null;
}

function byteControllerClose(c) {
  if (c.closeRequested || c.stream[S].state !== 'readable') return;
  if (c.queueTotalSize > 0) {
    c.closeRequested = true;
    return;
  }
  if (c.pendingPullIntos.length > 0 && c.pendingPullIntos[0].bytesFilled > 0) {
    const e = typeError('Insufficient bytes to fill elements in the given buffer', 'ERR_INVALID_STATE');
    byteControllerError(c, e);
    throw e;
  }
  c.pull = c.cancel = undefined;
  readableClose(c.stream);
}

function byteControllerError(c, e) {
  if (c.stream[S].state !== 'readable') return;
  byteInvalidateRequest(c);
  c.pendingPullIntos = [];
  c.queue = [];
  c.queueTotalSize = 0;
  c.pull = c.cancel = undefined;
  readableError(c.stream, e);
}

function copyBytes(view) {
  return new Uint8Array(view.buffer.slice(view.byteOffset, view.byteOffset + view.byteLength));
}

function byteControllerEnqueue(c, chunk, owned = false) {
  const stream = c.stream;
  const bytes = owned ? chunk : copyBytes(chunk);
  byteInvalidateRequest(c);
  const reader = stream[S].reader;
  if (reader !== undefined && reader[S].kind === 'default' && readableNumReadRequests(stream) > 0) {
    readableFulfillReadRequest(stream, bytes, false);
  } else {
    c.queue.push(bytes);
    c.queueTotalSize += bytes.byteLength;
    if (reader !== undefined && reader[S].kind === 'byob') byteFillPending(c);
  }
  byteCallPullIfNeeded(c);
}

// Fills pending BYOB reads from the queue, completing each that is satisfied.
function byteFillPending(c) {
  while (c.pendingPullIntos.length > 0 && c.queueTotalSize > 0) {
    const d = c.pendingPullIntos[0];
    if (byteFillFromQueue(c, d)) {
      c.pendingPullIntos.shift();
      byteCommit(c, d, false);
    } else {
      break;
    }
  }
}

function byteFillFromQueue(c, d) {
  const want = d.byteLength - d.bytesFilled;
  const target = new Uint8Array(d.buffer, d.byteOffset, d.byteLength);
  let left = Math.min(want, c.queueTotalSize);
  while (left > 0) {
    const head = c.queue[0];
    const n = Math.min(left, head.byteLength);
    target.set(head.subarray(0, n), d.bytesFilled);
    d.bytesFilled += n;
    c.queueTotalSize -= n;
    left -= n;
    if (n === head.byteLength) c.queue.shift();
    else c.queue[0] = head.subarray(n);
  }
  return d.bytesFilled >= d.minimumFill;
}

function byteView(d) {
  const count = Math.floor(d.bytesFilled / d.elementSize);
  return new d.ctor(d.buffer, d.byteOffset, count);
}

function byteCommit(c, d, done) {
  const reader = c.stream[S].reader;
  if (reader === undefined || reader[S].kind !== 'byob') return;
  const req = reader[S].readIntoRequests.shift();
  const view = byteView(d);
  if (done) req.close(view);
  else req.chunk(view);
}

function byteRespond(c, n) {
  const d = c.pendingPullIntos[0];
  byteInvalidateRequest(c);
  if (c.stream[S].state === 'closed') {
    if (n !== 0) throw typeError('bytesWritten must be 0 when the stream is closed', 'ERR_INVALID_ARG_VALUE');
    c.pendingPullIntos.shift();
    byteCommit(c, d, true);
  } else {
    if (n === 0) throw typeError('bytesWritten must be more than 0 while the stream is readable', 'ERR_INVALID_ARG_VALUE');
    d.bytesFilled += n;
    if (d.readerType === 'default') {
      c.pendingPullIntos.shift();
      const bytes = new Uint8Array(d.buffer, d.byteOffset, d.bytesFilled);
      const stream = c.stream;
      if (readableNumReadRequests(stream) > 0) readableFulfillReadRequest(stream, bytes, false);
      else {
        c.queue.push(bytes);
        c.queueTotalSize += bytes.byteLength;
      }
    } else if (d.bytesFilled >= d.minimumFill) {
      c.pendingPullIntos.shift();
      const rem = d.bytesFilled % d.elementSize;
      if (rem > 0) {
        const end = d.byteOffset + d.bytesFilled;
        c.queue.push(new Uint8Array(d.buffer.slice(end - rem, end)));
        c.queueTotalSize += rem;
        d.bytesFilled -= rem;
      }
      byteCommit(c, d, false);
      byteFillPending(c);
    }
  }
  byteCallPullIfNeeded(c);
}

function byteShouldCallPull(c) {
  const stream = c.stream;
  if (stream[S].state !== 'readable' || c.closeRequested || !c.started) return false;
  if (readableNumReadRequests(stream) > 0 || readableNumReadIntoRequests(stream) > 0) return true;
  return byteDesiredSize(c) > 0;
}

function byteCallPullIfNeeded(c) {
  callPullIfNeeded(c, byteShouldCallPull, byteControllerError);
}

function setupByteController(stream, source, hwm) {
  const controller = new ReadableByteStreamController(S);
  const startFn = method(source, 'start');
  const pullFn = method(source, 'pull');
  const cancelFn = method(source, 'cancel');
  let autoAllocate = source.autoAllocateChunkSize;
  if (autoAllocate !== undefined) {
    autoAllocate = Number(autoAllocate);
    if (!Number.isInteger(autoAllocate) || autoAllocate <= 0) {
      throw new RangeError('The value of "source.autoAllocateChunkSize" is out of range.');
    }
  }
  const c = { stream, queue: [], queueTotalSize: 0, started: false, closeRequested: false, pullAgain: false,
    pulling: false, hwm, pendingPullIntos: [], byobRequest: null, autoAllocate, object: controller,
    pull: () => promiseCall(pullFn, source, controller), cancel: (r) => promiseCall(cancelFn, source, r) };
  controller[S] = c;
  c.cancelSteps = (reason) => {
    byteInvalidateRequest(c);
    c.pendingPullIntos = [];
    c.queue = [];
    c.queueTotalSize = 0;
    const result = c.cancel ? c.cancel(reason) : Promise.resolve();
    c.pull = c.cancel = undefined;
    return result;
  };
  c.pullSteps = (req) => {
    if (c.queueTotalSize > 0) {
      const bytes = c.queue.shift();
      c.queueTotalSize -= bytes.byteLength;
      if (c.queueTotalSize === 0 && c.closeRequested) {
        c.pull = c.cancel = undefined;
        readableClose(stream);
      } else {
        byteCallPullIfNeeded(c);
      }
      req.chunk(bytes);
      return;
    }
    if (c.autoAllocate !== undefined) {
      const buffer = new ArrayBuffer(c.autoAllocate);
      c.pendingPullIntos.push({ buffer, byteOffset: 0, byteLength: c.autoAllocate, bytesFilled: 0, minimumFill: 1,
        elementSize: 1, ctor: Uint8Array, readerType: 'default' });
    }
    readableAddReadRequest(stream, req);
    byteCallPullIfNeeded(c);
  };
  c.releaseSteps = () => {
    if (c.pendingPullIntos.length > 0) c.pendingPullIntos = [c.pendingPullIntos[0]];
  };
  stream[S].controller = c;
  Promise.resolve(startFn ? startFn.call(source, controller) : undefined).then(() => {
    c.started = true;
    byteCallPullIfNeeded(c);
  }, (e) => byteControllerError(c, e));
}

function bytePullInto(c, view, min, req) {
  const stream = c.stream;
  const ctor = view.constructor === DataView ? DataView : view.constructor;
  const elementSize = view.BYTES_PER_ELEMENT ?? 1;
  const d = { buffer: view.buffer, byteOffset: view.byteOffset, byteLength: view.byteLength, bytesFilled: 0,
    minimumFill: min * elementSize, elementSize, ctor: ctor === DataView ? DataView : ctor, readerType: 'byob' };
  if (ctor === DataView) d.ctor = function(buffer, offset, count) {
    return new DataView(buffer, offset, count);
  };
  if (c.pendingPullIntos.length > 0) {
    c.pendingPullIntos.push(d);
    stream[S].reader[S].readIntoRequests.push(req);
    return;
  }
  if (stream[S].state === 'closed') {
    req.close(new d.ctor(d.buffer, d.byteOffset, 0));
    return;
  }
  if (c.queueTotalSize > 0) {
    if (byteFillFromQueue(c, d)) {
      if (c.queueTotalSize === 0 && c.closeRequested) {
        c.pull = c.cancel = undefined;
        readableClose(stream);
      } else {
        byteCallPullIfNeeded(c);
      }
      req.chunk(byteView(d));
      return;
    }
    if (c.closeRequested) {
      const e = typeError('Insufficient bytes to fill elements in the given buffer', 'ERR_INVALID_STATE');
      byteControllerError(c, e);
      req.error(e);
      return;
    }
  }
  c.pendingPullIntos.push(d);
  stream[S].reader[S].readIntoRequests.push(req);
  byteCallPullIfNeeded(c);
}

// Readers.

function readerInit(reader, stream, kind) {
  const st = stream[S];
  if (st.reader !== undefined) throw invalidState('ReadableStream is locked');
  const closed = deferred();
  reader[S] = { kind, stream, closed, readRequests: [], readIntoRequests: [] };
  st.reader = reader;
  if (st.state === 'closed') closed.resolve();
  else if (st.state === 'errored') {
    closed.reject(st.storedError);
    markHandled(closed.promise);
  }
}

function readerRelease(reader) {
  const rs = reader[S];
  const stream = rs.stream;
  const err = typeError('Reader released', 'ERR_INVALID_STATE');
  if (stream[S].state === 'readable') rs.closed.reject(err);
  else {
    rs.closed = deferred();
    rs.closed.reject(err);
  }
  markHandled(rs.closed.promise);
  stream[S].controller.releaseSteps();
  stream[S].reader = undefined;
  rs.stream = undefined;
  const requests = rs.kind === 'default' ? rs.readRequests : rs.readIntoRequests;
  rs.readRequests = [];
  rs.readIntoRequests = [];
  for (const req of requests) req.error(err);
}

function defaultReaderRead(reader, req) {
  const stream = reader[S].stream;
  const st = stream[S];
  st.disturbed = true;
  if (st.state === 'closed') req.close();
  else if (st.state === 'errored') req.error(st.storedError);
  else st.controller.pullSteps(req);
}

function checkReader(v, kind) {
  if (v == null || typeof v !== 'object' || v[S] === undefined || v[S].kind !== kind) {
    throw typeError(`The "this" argument must be an instance of ${kind === 'default' ? 'ReadableStreamDefaultReader' : 'ReadableStreamBYOBReader'}`, 'ERR_INVALID_THIS');
  }
  return v[S];
}

class ReadableStreamDefaultReader {
  constructor(stream) {
    if (!isReadable(stream)) throw typeError('The "stream" argument must be an instance of ReadableStream', 'ERR_INVALID_ARG_TYPE');
    readerInit(this, stream, 'default');
  }
  read() {
    let rs;
    try {
      rs = checkReader(this, 'default');
    } catch (err) {
      return rejected(err);
    }
    if (rs.stream === undefined) return rejected(invalidState('The reader is not attached to a stream'));
    return new Promise((resolve, reject) => {
      defaultReaderRead(this, {
        chunk: (value) => resolve({ value, done: false }),
        close: () => resolve({ value: undefined, done: true }),
        error: reject,
      });
    });
  }
  get [Symbol.toStringTag]() {
    return 'ReadableStreamDefaultReader';
  }
}

class ReadableStreamBYOBReader {
  constructor(stream) {
    if (!isReadable(stream)) throw typeError('The "stream" argument must be an instance of ReadableStream', 'ERR_INVALID_ARG_TYPE');
    if (!(stream[S].controller?.object instanceof ReadableByteStreamController)) {
      throw typeError('The "stream" argument must be a byte stream', 'ERR_INVALID_ARG_VALUE');
    }
    readerInit(this, stream, 'byob');
  }
  read(view, options = undefined) {
    let rs;
    try {
      rs = checkReader(this, 'byob');
      if (!ArrayBuffer.isView(view)) throw typeError('The "view" argument must be an instance of ArrayBufferView', 'ERR_INVALID_ARG_TYPE');
      if (view.byteLength === 0) throw typeError('The "view" argument must not be empty', 'ERR_INVALID_STATE');
    } catch (err) {
      return rejected(err);
    }
    if (rs.stream === undefined) return rejected(invalidState('The reader is not attached to a stream'));
    const min = options?.min ?? 1;
    const d = deferred();
    const st = rs.stream[S];
    st.disturbed = true;
    const req = {
      chunk: (value) => d.resolve({ value, done: false }),
      close: (value) => d.resolve({ value, done: true }),
      error: (e) => d.reject(e),
    };
    if (st.state === 'errored') req.error(st.storedError);
    else bytePullInto(st.controller, view, min, req);
    return d.promise;
  }
  get [Symbol.toStringTag]() {
    return 'ReadableStreamBYOBReader';
  }
}

// releaseLock, closed and cancel, the same on both reader classes but for the kind they check.
function defineReaderCommon(cls, kind) {
  const common = {
    releaseLock() {
      const rs = checkReader(this, kind);
      if (rs.stream === undefined) return;
      readerRelease(this);
    },
    get closed() {
      try {
        return checkReader(this, kind).closed.promise;
      } catch (err) {
        return rejected(err);
      }
    },
    cancel(reason = undefined) {
      let rs;
      try {
        rs = checkReader(this, kind);
      } catch (err) {
        return rejected(err);
      }
      if (rs.stream === undefined) return rejected(invalidState('The reader is not attached to a stream'));
      return readableCancel(rs.stream, reason);
    },
  };
  const descriptors = Object.getOwnPropertyDescriptors(common);
  for (const d of Object.values(descriptors)) d.enumerable = false;
  Object.defineProperties(cls.prototype, descriptors);
}
defineReaderCommon(ReadableStreamDefaultReader, 'default');
defineReaderCommon(ReadableStreamBYOBReader, 'byob');

// Async iteration.

const AsyncIteratorPrototype = Object.getPrototypeOf(Object.getPrototypeOf(async function* () {}).prototype);

function readableIterator(stream, preventCancel) {
  const reader = new ReadableStreamDefaultReader(stream);
  let finished = false;
  let ongoing = Promise.resolve();
  // True while a read is unanswered: only then does a call wait for the one before it.
  let busy = false;
  const next = () => {
    if (finished) return Promise.resolve({ value: undefined, done: true });
    busy = true;
    return new Promise((resolve, reject) => {
      defaultReaderRead(reader, {
        chunk: (value) => {
          busy = false;
          resolve({ value, done: false });
        },
        close: () => {
          busy = false;
          finished = true;
          readerRelease(reader);
          resolve({ value: undefined, done: true });
        },
        error: (e) => {
          busy = false;
          finished = true;
          readerRelease(reader);
          reject(e);
        },
      });
    });
  };
  const ret = (value) => {
    if (finished) return Promise.resolve({ value, done: true });
    finished = true;
    if (!preventCancel) {
      const result = readableCancel(stream, value);
      readerRelease(reader);
      return result.then(() => ({ value, done: true }));
    }
    readerRelease(reader);
    return Promise.resolve({ value, done: true });
  };
  const it = Object.create(AsyncIteratorPrototype);
  it.next = () => (ongoing = busy ? ongoing.then(next, next) : next());
  it.return = (value) => (ongoing = ongoing.then(() => ret(value), () => ret(value)));
  it[Symbol.toStringTag] = 'ReadableStreamAsyncIterator';
  return it;
}

function readableFrom(iterable) {
  if (isReadable(iterable)) return iterable;
  if (iterable == null || (typeof iterable !== 'object' && typeof iterable !== 'string')) {
    throw typeError('The "iterable" argument must be an instance of Iterable or AsyncIterable', 'ERR_INVALID_ARG_TYPE');
  }
  let iterator;
  const asyncMethod = iterable[Symbol.asyncIterator];
  if (asyncMethod != null) iterator = asyncMethod.call(iterable);
  else {
    const syncMethod = iterable[Symbol.iterator];
    if (syncMethod == null) throw typeError('The "iterable" argument must be an instance of Iterable or AsyncIterable', 'ERR_INVALID_ARG_TYPE');
    const sync = syncMethod.call(iterable);
    iterator = {
      next: async () => {
        const r = sync.next();
        return { value: await r.value, done: r.done };
      },
      return: sync.return ? async (v) => sync.return(v) : undefined,
    };
  }
  const stream = new ReadableStream({
    async pull(controller) {
      const r = await iterator.next();
      if (r === null || typeof r !== 'object') throw typeError('The promise returned by the iterator.next() method must fulfill with an object');
      if (r.done) controller.close();
      else controller.enqueue(await r.value);
    },
    async cancel(reason) {
      if (typeof iterator.return !== 'function') return;
      const r = await iterator.return(reason);
      if (r === null || typeof r !== 'object') throw typeError('The promise returned by the iterator.return() method must fulfill with an object');
    },
  }, { highWaterMark: 0 });
  return stream;
}

// tee: two branches fed from one reader; each chunk goes to both (byte chunks are copied for the second).

function tee(stream) {
  const reader = new ReadableStreamDefaultReader(stream);
  const isBytes = stream[S].controller.object instanceof ReadableByteStreamController;
  let reading = false;
  let readAgain = false;
  let canceled1 = false;
  let canceled2 = false;
  let reason1;
  let reason2;
  let branch1;
  let branch2;
  const cancelDone = deferred();
  const pull = () => {
    if (reading) {
      readAgain = true;
      return Promise.resolve();
    }
    reading = true;
    defaultReaderRead(reader, {
      chunk: (chunk) => {
        queueMicrotask(() => {
          readAgain = false;
          const chunk2 = isBytes && !canceled1 && !canceled2 ? copyBytes(chunk) : chunk;
          if (!canceled1) enqueueBranch(branch1, chunk);
          if (!canceled2) enqueueBranch(branch2, chunk2);
          reading = false;
          if (readAgain) pull();
        });
      },
      close: () => {
        reading = false;
        if (!canceled1) closeBranch(branch1);
        if (!canceled2) closeBranch(branch2);
        if (!canceled1 || !canceled2) cancelDone.resolve();
      },
      error: () => {
        reading = false;
      },
    });
    return Promise.resolve();
  };
  const enqueueBranch = (b, chunk) => {
    const c = b[S].controller;
    if (isBytes) byteControllerEnqueue(c, chunk);
    else defaultControllerEnqueue(c, chunk);
  };
  const closeBranch = (b) => {
    const c = b[S].controller;
    if (isBytes) {
      byteControllerClose(c);
      if (c.pendingPullIntos.length > 0) {
        const d = c.pendingPullIntos.shift();
        byteCommit(c, d, true);
      }
    } else defaultControllerClose(c);
  };
  const errorBranch = (b, e) => {
    const c = b[S].controller;
    if (isBytes) byteControllerError(c, e);
    else defaultControllerError(c, e);
  };
  const cancel = (which) => (reason) => {
    if (which === 1) {
      canceled1 = true;
      reason1 = reason;
    } else {
      canceled2 = true;
      reason2 = reason;
    }
    if (canceled1 && canceled2) cancelDone.resolve(readableCancel(stream, [reason1, reason2]));
    return cancelDone.promise;
  };
  const make = (which) => {
    if (isBytes) return new ReadableStream({ type: 'bytes', pull, cancel: cancel(which) });
    return new ReadableStream({ pull, cancel: cancel(which) });
  };
  branch1 = make(1);
  branch2 = make(2);
  reader[S].closed.promise.catch((e) => {
    errorBranch(branch1, e);
    errorBranch(branch2, e);
    if (!canceled1 || !canceled2) cancelDone.resolve();
  });
  return [branch1, branch2];
}

// pipeTo.

function pipeTo(source, dest, options) {
  const preventClose = !!options?.preventClose;
  const preventAbort = !!options?.preventAbort;
  const preventCancel = !!options?.preventCancel;
  const signal = options?.signal;
  if (signal !== undefined && (signal === null || typeof signal !== 'object' || !('aborted' in signal))) {
    return rejected(typeError('The "options.signal" property must be an instance of AbortSignal', 'ERR_INVALID_ARG_TYPE'));
  }
  const reader = new ReadableStreamDefaultReader(source);
  const writer = new WritableStreamDefaultWriter(dest);
  source[S].disturbed = true;
  const done = deferred();
  let shuttingDown = false;
  let currentWrite = Promise.resolve();
  let abortListener;

  const finalize = (isError, error) => {
    writerRelease(writer);
    readerRelease(reader);
    if (signal !== undefined && abortListener) signal.removeEventListener('abort', abortListener);
    if (isError) done.reject(error);
    else done.resolve(undefined);
  };
  const waitForWrites = () => {
    const old = currentWrite;
    return old.then(() => (old !== currentWrite ? waitForWrites() : undefined), () => undefined);
  };
  const shutdownWithAction = (action, isError, error) => {
    if (shuttingDown) return;
    shuttingDown = true;
    const run = () => action().then(() => finalize(isError, error), (e) => finalize(true, e));
    if (dest[S].state === 'writable' && !writableCloseQueuedOrInFlight(dest)) waitForWrites().then(run);
    else run();
  };
  const shutdown = (isError, error) => {
    if (shuttingDown) return;
    shuttingDown = true;
    if (dest[S].state === 'writable' && !writableCloseQueuedOrInFlight(dest)) {
      waitForWrites().then(() => finalize(isError, error));
    } else {
      finalize(isError, error);
    }
  };

  if (signal !== undefined) {
    abortListener = () => {
      const error = signal.reason;
      const actions = [];
      if (!preventAbort) actions.push(() => (dest[S].state === 'writable' ? writableAbort(dest, error) : Promise.resolve()));
      if (!preventCancel) actions.push(() => (source[S].state === 'readable' ? readableCancel(source, error) : Promise.resolve()));
      shutdownWithAction(() => Promise.all(actions.map((a) => a())), true, error);
    };
    if (signal.aborted) {
      abortListener();
      return done.promise;
    }
    signal.addEventListener('abort', abortListener);
  }

  // Errors and closes propagate in both directions.
  const onSourceErrored = (e) => {
    if (!preventAbort) shutdownWithAction(() => writableAbort(dest, e), true, e);
    else shutdown(true, e);
  };
  const onDestErrored = (e) => {
    if (!preventCancel) shutdownWithAction(() => readableCancel(source, e), true, e);
    else shutdown(true, e);
  };
  const onSourceClosed = () => {
    if (!preventClose) shutdownWithAction(() => writerCloseWithErrorPropagation(writer));
    else shutdown();
  };
  const onDestClosed = () => {
    const e = typeError('the destination WritableStream closed before all data could be piped to it');
    if (!preventCancel) shutdownWithAction(() => readableCancel(source, e), true, e);
    else shutdown(true, e);
  };

  if (source[S].state === 'errored') onSourceErrored(source[S].storedError);
  else if (dest[S].state === 'errored' || dest[S].state === 'erroring') onDestErrored(dest[S].storedError);
  else if (source[S].state === 'closed') onSourceClosed();
  else if (writableCloseQueuedOrInFlight(dest) || dest[S].state === 'closed') onDestClosed();
  if (shuttingDown) return done.promise;

  reader[S].closed.promise.then(() => {
    if (!shuttingDown) onSourceClosed();
  }, (e) => {
    if (!shuttingDown) onSourceErrored(e);
  });
  writer[S].closed.promise.then(() => {}, (e) => {
    if (!shuttingDown) onDestErrored(e);
  });

  const step = () => {
    if (shuttingDown) return;
    writer[S].ready.promise.then(() => {
      if (shuttingDown) return;
      defaultReaderRead(reader, {
        chunk: (chunk) => {
          currentWrite = markHandled(writerWrite(writer, chunk));
          step();
        },
        close: () => {},
        error: () => {},
      });
    }, () => {});
  };
  step();
  return done.promise;
}

// ---------------------------------------------------------------------------------------------------------
// WritableStream.

function isWritable(v) {
  return v != null && typeof v === 'object' && v[S] !== undefined && v[S].kind === 'writable';
}

function checkWritable(v) {
  if (!isWritable(v)) throw typeError('The "this" argument must be an instance of WritableStream', 'ERR_INVALID_THIS');
  return v[S];
}

const kCloseSentinel = Symbol('close');

class WritableStream {
  constructor(sink = undefined, strategy = {}) {
    if (sink !== undefined && (sink === null || typeof sink !== 'object')) {
      throw invalidArgType('sink', 'of type object', sink);
    }
    if (sink?.type !== undefined) throw new RangeError(`The argument 'sink.type' is invalid. Received ${sink.type}`);
    initWritable(this);
    const startFn = method(sink, 'start');
    const writeFn = method(sink, 'write');
    const closeFn = method(sink, 'close');
    const abortFn = method(sink, 'abort');
    setupWritableController(this, {
      start: (controller) => (startFn ? startFn.call(sink, controller) : undefined),
      write: (chunk, controller) => promiseCall(writeFn, sink, chunk, controller),
      close: () => promiseCall(closeFn, sink),
      abort: (reason) => promiseCall(abortFn, sink, reason),
    }, extractHighWaterMark(strategy, 1), extractSizeAlgorithm(strategy));
  }
  get locked() {
    return checkWritable(this).writer !== undefined;
  }
  abort(reason = undefined) {
    try {
      checkWritable(this);
    } catch (err) {
      return rejected(err);
    }
    if (this[S].writer !== undefined) return rejected(invalidState('WritableStream is locked'));
    return writableAbort(this, reason);
  }
  close() {
    try {
      checkWritable(this);
    } catch (err) {
      return rejected(err);
    }
    if (this[S].writer !== undefined) return rejected(invalidState('WritableStream is locked'));
    if (writableCloseQueuedOrInFlight(this)) return rejected(invalidState('Failure closing WritableStream'));
    return writableClose(this);
  }
  getWriter() {
    checkWritable(this);
    return new WritableStreamDefaultWriter(this);
  }
  get [Symbol.toStringTag]() {
    return 'WritableStream';
  }
}

function initWritable(stream) {
  stream[S] = { kind: 'writable', state: 'writable', storedError: undefined, writer: undefined, controller: undefined,
    writeRequests: [], inFlightWriteRequest: undefined, closeRequest: undefined, inFlightCloseRequest: undefined,
    pendingAbortRequest: undefined, backpressure: false };
}

function writableAbort(stream, reason) {
  const st = stream[S];
  if (st.state === 'closed' || st.state === 'errored') return Promise.resolve();
  st.controller.abortController.abort(reason);
  const state = st.state;
  if (state === 'closed' || state === 'errored') return Promise.resolve();
  if (st.pendingAbortRequest !== undefined) return st.pendingAbortRequest.promise.promise;
  let wasAlreadyErroring = false;
  if (state === 'erroring') {
    wasAlreadyErroring = true;
    reason = undefined;
  }
  const promise = deferred();
  st.pendingAbortRequest = { promise, reason, wasAlreadyErroring };
  if (!wasAlreadyErroring) writableStartErroring(stream, reason);
  return promise.promise;
}

function writableClose(stream) {
  const st = stream[S];
  if (st.state === 'closed' || st.state === 'errored') {
    return rejected(invalidState(`WritableStream is ${st.state}`));
  }
  const promise = deferred();
  st.closeRequest = promise;
  const writer = st.writer;
  if (writer !== undefined && st.backpressure && st.state === 'writable') writer[S].ready.resolve();
  const c = st.controller;
  c.queue.push({ value: kCloseSentinel, size: 0 });
  writableAdvanceQueueIfNeeded(c);
  return promise.promise;
}

function writableCloseQueuedOrInFlight(stream) {
  const st = stream[S];
  return st.closeRequest !== undefined || st.inFlightCloseRequest !== undefined;
}

function writableHasOperationInFlight(st) {
  return st.inFlightWriteRequest !== undefined || st.inFlightCloseRequest !== undefined;
}

function writableDealWithRejection(stream, error) {
  if (stream[S].state === 'writable') {
    writableStartErroring(stream, error);
    return;
  }
  writableFinishErroring(stream);
}

function writableStartErroring(stream, reason) {
  const st = stream[S];
  const c = st.controller;
  st.state = 'erroring';
  st.storedError = reason;
  const writer = st.writer;
  if (writer !== undefined) writerEnsureReadyRejected(writer, reason);
  if (!writableHasOperationInFlight(st) && c.started) writableFinishErroring(stream);
}

function writableFinishErroring(stream) {
  const st = stream[S];
  st.state = 'errored';
  const c = st.controller;
  c.queue = [];
  c.queueTotalSize = 0;
  const storedError = st.storedError;
  for (const req of st.writeRequests) req.reject(storedError);
  st.writeRequests = [];
  if (st.pendingAbortRequest === undefined) {
    writableRejectCloseAndClosed(stream);
    return;
  }
  const abortRequest = st.pendingAbortRequest;
  st.pendingAbortRequest = undefined;
  if (abortRequest.wasAlreadyErroring) {
    abortRequest.promise.reject(storedError);
    writableRejectCloseAndClosed(stream);
    return;
  }
  const result = c.abort ? c.abort(abortRequest.reason) : Promise.resolve();
  c.write = c.close = c.abort = c.size = undefined;
  result.then(() => {
    abortRequest.promise.resolve();
    writableRejectCloseAndClosed(stream);
  }, (reason) => {
    abortRequest.promise.reject(reason);
    writableRejectCloseAndClosed(stream);
  });
}

function writableRejectCloseAndClosed(stream) {
  const st = stream[S];
  if (st.closeRequest !== undefined) {
    st.closeRequest.reject(st.storedError);
    st.closeRequest = undefined;
  }
  const writer = st.writer;
  if (writer !== undefined) {
    writer[S].closed.reject(st.storedError);
    markHandled(writer[S].closed.promise);
  }
}

function writableUpdateBackpressure(stream, backpressure) {
  const st = stream[S];
  const writer = st.writer;
  if (writer !== undefined && backpressure !== st.backpressure) {
    if (backpressure) writer[S].ready = deferred();
    else writer[S].ready.resolve();
  }
  st.backpressure = backpressure;
}

class WritableStreamDefaultController {
  constructor(token) {
    if (token !== S) throw typeError('Illegal constructor', 'ERR_ILLEGAL_CONSTRUCTOR');
  }
  get signal() {
    return this[S].abortController.signal;
  }
  error(e = undefined) {
    const c = this[S];
    if (c.stream[S].state !== 'writable') return;
    writableControllerError(c, e);
  }
  get [Symbol.toStringTag]() {
    return 'WritableStreamDefaultController';
  }
}

function writableControllerError(c, e) {
  c.write = c.close = c.abort = c.size = undefined;
  writableStartErroring(c.stream, e);
}

function writableDesiredSize(c) {
  return c.hwm - c.queueTotalSize;
}

function setupWritableController(stream, algorithms, hwm, size) {
  const controller = new WritableStreamDefaultController(S);
  const AbortControllerClass = internal.require('_web').AbortController;
  const c = { stream, queue: [], queueTotalSize: 0, started: false, hwm, size, write: algorithms.write,
    close: algorithms.close, abort: algorithms.abort, abortController: new AbortControllerClass(), object: controller };
  controller[S] = c;
  stream[S].controller = c;
  writableUpdateBackpressure(stream, writableDesiredSize(c) <= 0);
  const startResult = algorithms.start(controller);
  Promise.resolve(startResult).then(() => {
    c.started = true;
    writableAdvanceQueueIfNeeded(c);
  }, (r) => {
    c.started = true;
    writableDealWithRejection(stream, r);
  });
}

function writableAdvanceQueueIfNeeded(c) {
  const stream = c.stream;
  const st = stream[S];
  if (!c.started || st.inFlightWriteRequest !== undefined) return;
  if (st.state === 'erroring') {
    writableFinishErroring(stream);
    return;
  }
  if (c.queue.length === 0) return;
  const { value } = c.queue[0];
  if (value === kCloseSentinel) {
    st.inFlightCloseRequest = st.closeRequest;
    st.closeRequest = undefined;
    c.queue.shift();
    const result = c.close();
    c.write = c.close = c.abort = c.size = undefined;
    result.then(() => {
      st.inFlightCloseRequest.resolve();
      st.inFlightCloseRequest = undefined;
      if (st.state === 'erroring') {
        st.storedError = undefined;
        if (st.pendingAbortRequest !== undefined) {
          st.pendingAbortRequest.promise.resolve();
          st.pendingAbortRequest = undefined;
        }
      }
      st.state = 'closed';
      const writer = st.writer;
      if (writer !== undefined) writer[S].closed.resolve();
    }, (reason) => {
      st.inFlightCloseRequest.reject(reason);
      st.inFlightCloseRequest = undefined;
      if (st.pendingAbortRequest !== undefined) {
        st.pendingAbortRequest.promise.reject(reason);
        st.pendingAbortRequest = undefined;
      }
      writableDealWithRejection(stream, reason);
    });
    return;
  }
  st.inFlightWriteRequest = st.writeRequests.shift();
  c.write(value, c.object).then(() => {
    st.inFlightWriteRequest.resolve();
    st.inFlightWriteRequest = undefined;
    const state = st.state;
    const { size } = c.queue.shift();
    c.queueTotalSize -= size;
    if (c.queue.length === 0) c.queueTotalSize = 0;
    if (!writableCloseQueuedOrInFlight(stream) && state === 'writable') {
      writableUpdateBackpressure(stream, writableDesiredSize(c) <= 0);
    }
    writableAdvanceQueueIfNeeded(c);
  }, (reason) => {
    if (st.state === 'writable') c.write = c.close = c.abort = c.size = undefined;
    st.inFlightWriteRequest.reject(reason);
    st.inFlightWriteRequest = undefined;
    writableDealWithRejection(stream, reason);
  });
}

// Writers.

function checkWriter(v) {
  if (v == null || typeof v !== 'object' || v[S] === undefined || v[S].kind !== 'writer') {
    throw typeError('The "this" argument must be an instance of WritableStreamDefaultWriter', 'ERR_INVALID_THIS');
  }
  return v[S];
}

class WritableStreamDefaultWriter {
  constructor(stream) {
    if (!isWritable(stream)) throw typeError('The "stream" argument must be an instance of WritableStream', 'ERR_INVALID_ARG_TYPE');
    const st = stream[S];
    if (st.writer !== undefined) throw invalidState('WritableStream is locked');
    const ws = { kind: 'writer', stream, ready: deferred(), closed: deferred() };
    this[S] = ws;
    st.writer = this;
    const state = st.state;
    if (state === 'writable') {
      if (!writableCloseQueuedOrInFlight(stream) && st.backpressure) {
        // ready stays pending
      } else ws.ready.resolve();
    } else if (state === 'erroring') {
      ws.ready.reject(st.storedError);
      markHandled(ws.ready.promise);
    } else if (state === 'closed') {
      ws.ready.resolve();
      ws.closed.resolve();
    } else {
      ws.ready.reject(st.storedError);
      markHandled(ws.ready.promise);
      ws.closed.reject(st.storedError);
      markHandled(ws.closed.promise);
    }
  }
  get closed() {
    try {
      return checkWriter(this).closed.promise;
    } catch (err) {
      return rejected(err);
    }
  }
  get ready() {
    try {
      return checkWriter(this).ready.promise;
    } catch (err) {
      return rejected(err);
    }
  }
  get desiredSize() {
    const ws = checkWriter(this);
    if (ws.stream === undefined) throw invalidState('Writer is not bound to a WritableStream');
    const st = ws.stream[S];
    if (st.state === 'errored' || st.state === 'erroring') return null;
    if (st.state === 'closed') return 0;
    return writableDesiredSize(st.controller);
  }
  abort(reason = undefined) {
    let ws;
    try {
      ws = checkWriter(this);
    } catch (err) {
      return rejected(err);
    }
    if (ws.stream === undefined) return rejected(invalidState('Writer is not bound to a WritableStream'));
    return writableAbort(ws.stream, reason);
  }
  close() {
    let ws;
    try {
      ws = checkWriter(this);
    } catch (err) {
      return rejected(err);
    }
    if (ws.stream === undefined) return rejected(invalidState('Writer is not bound to a WritableStream'));
    if (writableCloseQueuedOrInFlight(ws.stream)) return rejected(invalidState('Failure to close WritableStream'));
    return writableClose(ws.stream);
  }
  releaseLock() {
    const ws = checkWriter(this);
    if (ws.stream === undefined) return;
    writerRelease(this);
  }
  write(chunk = undefined) {
    let ws;
    try {
      ws = checkWriter(this);
    } catch (err) {
      return rejected(err);
    }
    if (ws.stream === undefined) return rejected(invalidState('Writer is not bound to a WritableStream'));
    return writerWrite(this, chunk);
  }
  get [Symbol.toStringTag]() {
    return 'WritableStreamDefaultWriter';
  }
}

function writerEnsureReadyRejected(writer, error) {
  const ws = writer[S];
  if (ws.ready.settled) ws.ready = deferred();
  ws.ready.reject(error);
  ws.ready.settled = true;
  markHandled(ws.ready.promise);
}

function writerRelease(writer) {
  const ws = writer[S];
  const stream = ws.stream;
  const err = typeError('Writer was released', 'ERR_INVALID_STATE');
  writerEnsureReadyRejected(writer, err);
  if (stream[S].state === 'writable' || stream[S].state === 'erroring') {
    ws.closed.reject(err);
  } else {
    ws.closed = deferred();
    ws.closed.reject(err);
  }
  markHandled(ws.closed.promise);
  stream[S].writer = undefined;
  ws.stream = undefined;
}

function writerCloseWithErrorPropagation(writer) {
  const stream = writer[S].stream;
  const state = stream[S].state;
  if (writableCloseQueuedOrInFlight(stream) || state === 'closed') return Promise.resolve();
  if (state === 'errored') return rejected(stream[S].storedError);
  return writableClose(stream);
}

function writerWrite(writer, chunk) {
  const stream = writer[S].stream;
  const st = stream[S];
  const c = st.controller;
  let size;
  try {
    size = c.size ? c.size(chunk) : 1;
    size = Number(size);
    if (!(size >= 0) || size === Infinity) throw new RangeError('The chunk size is invalid');
  } catch (err) {
    if (st.state === 'writable') writableControllerError(c, err);
    size = 1;
  }
  if (stream !== writer[S].stream) return rejected(invalidState('Writer is not bound to a WritableStream'));
  const state = st.state;
  if (state === 'errored') return rejected(st.storedError);
  if (writableCloseQueuedOrInFlight(stream) || state === 'closed') {
    return rejected(invalidState('WritableStream is closed'));
  }
  if (state === 'erroring') return rejected(st.storedError);
  const d = deferred();
  st.writeRequests.push(d);
  c.queue.push({ value: chunk, size });
  c.queueTotalSize += size;
  if (!writableCloseQueuedOrInFlight(stream) && st.state === 'writable') {
    writableUpdateBackpressure(stream, writableDesiredSize(c) <= 0);
  }
  writableAdvanceQueueIfNeeded(c);
  return d.promise;
}

// ---------------------------------------------------------------------------------------------------------
// TransformStream.

class TransformStreamDefaultController {
  constructor(token) {
    if (token !== S) throw typeError('Illegal constructor', 'ERR_ILLEGAL_CONSTRUCTOR');
  }
  get desiredSize() {
    return defaultDesiredSize(this[S].stream[S].readable[S].controller);
  }
  enqueue(chunk = undefined) {
    transformEnqueue(this[S].stream, chunk);
  }
  error(reason = undefined) {
    transformError(this[S].stream, reason);
  }
  terminate() {
    const stream = this[S].stream;
    defaultControllerClose(stream[S].readable[S].controller);
    transformErrorWritableAndUnblockWrite(stream, typeError('TransformStream terminated', 'ERR_INVALID_STATE'));
  }
  get [Symbol.toStringTag]() {
    return 'TransformStreamDefaultController';
  }
}

function transformEnqueue(stream, chunk) {
  const rc = stream[S].readable[S].controller;
  if (!defaultCanCloseOrEnqueue(rc)) throw invalidState('Unable to enqueue');
  try {
    defaultControllerEnqueue(rc, chunk);
  } catch (e) {
    transformErrorWritableAndUnblockWrite(stream, e);
    throw stream[S].readable[S].storedError;
  }
  const backpressure = !defaultShouldCallPull(rc) && !(readableNumReadRequests(stream[S].readable) > 0 && rc.started);
  if (defaultDesiredSize(rc) <= 0 !== stream[S].backpressure && backpressure) transformSetBackpressure(stream, true);
}

function transformError(stream, e) {
  defaultControllerError(stream[S].readable[S].controller, e);
  transformErrorWritableAndUnblockWrite(stream, e);
}

function transformErrorWritableAndUnblockWrite(stream, e) {
  const st = stream[S];
  st.transform = st.flush = st.cancel = undefined;
  const writable = st.writable;
  if (writable[S].state === 'writable') writableControllerError(writable[S].controller, e);
  if (st.backpressure) transformSetBackpressure(stream, false);
}

function transformSetBackpressure(stream, backpressure) {
  const st = stream[S];
  if (st.backpressureChange) st.backpressureChange.resolve();
  st.backpressureChange = deferred();
  st.backpressure = backpressure;
}

class TransformStream {
  constructor(transformer = undefined, writableStrategy = {}, readableStrategy = {}) {
    if (transformer !== undefined && (transformer === null || typeof transformer !== 'object')) {
      throw invalidArgType('transformer', 'of type object', transformer);
    }
    if (transformer?.readableType !== undefined) throw new RangeError('Invalid readableType');
    if (transformer?.writableType !== undefined) throw new RangeError('Invalid writableType');
    const readableHwm = extractHighWaterMark(readableStrategy, 0);
    const readableSize = extractSizeAlgorithm(readableStrategy);
    const writableHwm = extractHighWaterMark(writableStrategy, 1);
    const writableSize = extractSizeAlgorithm(writableStrategy);
    const startPromise = deferred();
    const st = { kind: 'transform', backpressure: undefined, backpressureChange: undefined, readable: undefined,
      writable: undefined, finish: undefined };
    this[S] = st;
    const stream = this;
    const controller = new TransformStreamDefaultController(S);
    controller[S] = { stream };
    st.controller = controller;

    const transformFn = method(transformer, 'transform');
    const flushFn = method(transformer, 'flush');
    const cancelFn = method(transformer, 'cancel');
    st.transform = transformFn
      ? (chunk) => promiseCall(transformFn, transformer, chunk, controller)
      : (chunk) => {
        try {
          transformEnqueue(stream, chunk);
          return Promise.resolve();
        } catch (e) {
          return rejected(e);
        }
      };
    st.flush = () => promiseCall(flushFn, transformer, controller);
    st.cancel = (reason) => promiseCall(cancelFn, transformer, reason);

    const writable = Object.create(WritableStream.prototype);
    initWritable(writable);
    st.writable = writable;
    setupWritableController(writable, {
      start: () => startPromise.promise,
      write: (chunk) => transformSinkWrite(stream, chunk),
      close: () => transformSinkClose(stream),
      abort: (reason) => transformSinkAbort(stream, reason),
    }, writableHwm, writableSize);

    const readable = Object.create(ReadableStream.prototype);
    initReadable(readable);
    st.readable = readable;
    setupDefaultController(readable, undefined, readableHwm, readableSize, {
      start: () => startPromise.promise,
      pull: () => {
        transformSetBackpressure(stream, false);
        return st.backpressureChange.promise;
      },
      cancel: (reason) => transformSourceCancel(stream, reason),
    });
    transformSetBackpressure(stream, true);
    const startFn = method(transformer, 'start');
    startPromise.resolve(startFn ? startFn.call(transformer, controller) : undefined);
  }
  get readable() {
    return checkTransform(this).readable;
  }
  get writable() {
    return checkTransform(this).writable;
  }
  get [Symbol.toStringTag]() {
    return 'TransformStream';
  }
}

function checkTransform(v) {
  if (v == null || typeof v !== 'object' || v[S] === undefined || v[S].kind !== 'transform') {
    throw typeError('The "this" argument must be an instance of TransformStream', 'ERR_INVALID_THIS');
  }
  return v[S];
}

function transformPerform(stream, chunk) {
  const st = stream[S];
  return st.transform(chunk).then(undefined, (r) => {
    transformError(stream, r);
    throw r;
  });
}

function transformSinkWrite(stream, chunk) {
  const st = stream[S];
  if (st.backpressure) {
    return st.backpressureChange.promise.then(() => {
      const ws = st.writable[S];
      if (ws.state === 'erroring') throw ws.storedError;
      return transformPerform(stream, chunk);
    });
  }
  return transformPerform(stream, chunk);
}

function transformSinkAbort(stream, reason) {
  const st = stream[S];
  if (st.finish) return st.finish.promise;
  const readable = st.readable;
  st.finish = deferred();
  const cancel = st.cancel ? st.cancel(reason) : Promise.resolve();
  st.transform = st.flush = st.cancel = undefined;
  cancel.then(() => {
    if (readable[S].state === 'errored') st.finish.reject(readable[S].storedError);
    else {
      defaultControllerError(readable[S].controller, reason);
      st.finish.resolve();
    }
  }, (r) => {
    defaultControllerError(readable[S].controller, r);
    st.finish.reject(r);
  });
  return st.finish.promise;
}

function transformSinkClose(stream) {
  const st = stream[S];
  if (st.finish) return st.finish.promise;
  const readable = st.readable;
  st.finish = deferred();
  const flush = st.flush ? st.flush() : Promise.resolve();
  st.transform = st.flush = st.cancel = undefined;
  flush.then(() => {
    if (readable[S].state === 'errored') st.finish.reject(readable[S].storedError);
    else {
      defaultControllerClose(readable[S].controller);
      st.finish.resolve();
    }
  }, (r) => {
    defaultControllerError(readable[S].controller, r);
    st.finish.reject(r);
  });
  return st.finish.promise;
}

function transformSourceCancel(stream, reason) {
  const st = stream[S];
  if (st.finish) return st.finish.promise;
  const writable = st.writable;
  st.finish = deferred();
  const cancel = st.cancel ? st.cancel(reason) : Promise.resolve();
  st.transform = st.flush = st.cancel = undefined;
  cancel.then(() => {
    if (writable[S].state === 'errored') st.finish.reject(writable[S].storedError);
    else {
      if (writable[S].state === 'writable') writableControllerError(writable[S].controller, reason);
      if (st.backpressure) transformSetBackpressure(stream, false);
      st.finish.resolve();
    }
  }, (r) => {
    if (writable[S].state === 'writable') writableControllerError(writable[S].controller, r);
    if (st.backpressure) transformSetBackpressure(stream, false);
    st.finish.reject(r);
  });
  return st.finish.promise;
}

// ---------------------------------------------------------------------------------------------------------
// Encoding and compression streams.

function transformPair(transformer) {
  const ts = new TransformStream(transformer);
  return { readable: ts.readable, writable: ts.writable };
}

class TextEncoderStream {
  constructor() {
    const { TextEncoder } = internal.require('_web');
    const encoder = new TextEncoder();
    let pending = '';
    this[S] = transformPair({
      transform(chunk, controller) {
        let text = pending + String(chunk);
        pending = '';
        const last = text.charCodeAt(text.length - 1);
        if (last >= 0xd800 && last <= 0xdbff) {
          pending = text[text.length - 1];
          text = text.slice(0, -1);
        }
        if (text.length > 0) controller.enqueue(encoder.encode(text));
      },
      flush(controller) {
        if (pending) controller.enqueue(new Uint8Array([0xef, 0xbf, 0xbd]));
      },
    });
  }
  get encoding() {
    return 'utf-8';
  }
  get readable() {
    return this[S].readable;
  }
  get writable() {
    return this[S].writable;
  }
  get [Symbol.toStringTag]() {
    return 'TextEncoderStream';
  }
}

class TextDecoderStream {
  constructor(encoding = 'utf-8', options = {}) {
    const { TextDecoder } = internal.require('_web');
    const decoder = new TextDecoder(encoding, options);
    const pair = transformPair({
      transform(chunk, controller) {
        if (!ArrayBuffer.isView(chunk) && !(chunk instanceof ArrayBuffer)) {
          throw typeError('The "input" argument must be an instance of ArrayBuffer or ArrayBufferView', 'ERR_INVALID_ARG_TYPE');
        }
        const text = decoder.decode(chunk, { stream: true });
        if (text) controller.enqueue(text);
      },
      flush(controller) {
        const text = decoder.decode();
        if (text) controller.enqueue(text);
      },
    });
    this[S] = { ...pair, decoder };
  }
  get encoding() {
    return this[S].decoder.encoding;
  }
  get fatal() {
    return this[S].decoder.fatal;
  }
  get ignoreBOM() {
    return this[S].decoder.ignoreBOM;
  }
  get readable() {
    return this[S].readable;
  }
  get writable() {
    return this[S].writable;
  }
  get [Symbol.toStringTag]() {
    return 'TextDecoderStream';
  }
}

// A zlib stream's output feeds the readable side; writes wait for the engine to take each chunk.
function zlibPair(engine) {
  let controller;
  engine.on('data', (chunk) => controller.enqueue(new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.length)));
  const ended = new Promise((resolve, reject) => {
    engine.once('end', resolve);
    engine.once('error', reject);
  });
  markHandled(ended);
  return transformPair({
    start(c) {
      controller = c;
    },
    transform(chunk) {
      if (!ArrayBuffer.isView(chunk) && !(chunk instanceof ArrayBuffer)) {
        throw invalidArgType('chunk', 'an instance of ArrayBuffer or ArrayBufferView', chunk);
      }
      const bytes = chunk instanceof ArrayBuffer ? new Uint8Array(chunk)
        : new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.byteLength);
      return new Promise((resolve, reject) => {
        const onError = (e) => reject(e);
        engine.once('error', onError);
        engine.write(bytes, () => {
          engine.removeListener('error', onError);
          resolve();
        });
      });
    },
    flush() {
      engine.end();
      return ended;
    },
    cancel(reason) {
      engine.destroy(reason);
    },
  });
}

function zlibEngine(format, compress) {
  const zlib = require('zlib');
  switch (format) {
    case 'deflate': return compress ? zlib.createDeflate() : zlib.createInflate();
    case 'deflate-raw': return compress ? zlib.createDeflateRaw() : zlib.createInflateRaw();
    case 'gzip': return compress ? zlib.createGzip() : zlib.createGunzip();
    default: {
      throw typeError(`The argument 'format' is invalid. Received '${format}'`, 'ERR_INVALID_ARG_VALUE');
    }
  }
}

class CompressionStream {
  constructor(format) {
    this[S] = zlibPair(zlibEngine(String(format), true));
  }
  get readable() {
    return this[S].readable;
  }
  get writable() {
    return this[S].writable;
  }
  get [Symbol.toStringTag]() {
    return 'CompressionStream';
  }
}

class DecompressionStream {
  constructor(format) {
    this[S] = zlibPair(zlibEngine(String(format), false));
  }
  get readable() {
    return this[S].readable;
  }
  get writable() {
    return this[S].writable;
  }
  get [Symbol.toStringTag]() {
    return 'DecompressionStream';
  }
}

// Stand-ins for inspection: the slot holding each object's state is not shown.
for (const C of [ReadableStream, WritableStream, TransformStream]) {
  Object.defineProperty(C.prototype, Symbol.for('nodejs.util.inspect.custom'), {
    configurable: true,
    writable: true,
    value(depth, options, inspect) {
      const st = this[S];
      const name = this[Symbol.toStringTag];
      if (C === ReadableStream) return `${name} { locked: ${st.reader !== undefined}, state: '${st.state}', supportsBYOB: ${st.controller?.object instanceof ReadableByteStreamController} }`;
      if (C === WritableStream) return `${name} { locked: ${st.writer !== undefined}, state: '${st.state}' }`;
      return `${name} { readable: ${inspect(st.readable, options)}, writable: ${inspect(st.writable, options)}, backpressure: ${st.backpressure} }`;
    },
  });
}


// ---------------------------------------------------------------------------------------------------------
// Adapters between Node streams and web streams (Readable.toWeb/fromWeb, Writable.*, Duplex.*).

let streamModule;
function nodeStreams() {
  streamModule ??= require('stream');
  return streamModule;
}

function prematureToAbort(error) {
  if (error?.code === 'ERR_STREAM_PREMATURE_CLOSE') {
    const { AbortError } = nodeStreams()._internal;
    return new AbortError(undefined, { cause: error });
  }
  return error;
}

function readableToWeb(streamReadable, options = {}) {
  const { finished, _internal } = nodeStreams();
  if (!_internal.isReadableNodeStream(streamReadable)) {
    throw typeError('The "streamReadable" argument must be an instance of Readable', 'ERR_INVALID_ARG_TYPE');
  }
  const objectMode = streamReadable.readableObjectMode;
  const highWaterMark = streamReadable.readableHighWaterMark;
  const strategy = options.strategy ?? (objectMode ? new CountQueuingStrategy({ highWaterMark })
    : { highWaterMark, size: (chunk) => chunk.byteLength });
  let controller;
  let done = false;
  const onData = (chunk) => {
    if (done) return;
    // A Buffer may be a slice of a shared pool: the stream gets a copy of its bytes.
    if (Buffer.isBuffer(chunk) && !objectMode) chunk = new Uint8Array(chunk);
    controller.enqueue(chunk);
    if (controller.desiredSize <= 0) streamReadable.pause();
  };
  const cleanup = finished(streamReadable, (error) => {
    cleanup();
    done = true;
    streamReadable.on('error', () => {});
    error = prematureToAbort(error);
    if (error) controller.error(error);
    else queueMicrotask(() => controller.close());
  });
  streamReadable.pause();
  streamReadable.on('data', onData);
  return new ReadableStream({
    start(c) {
      controller = c;
    },
    pull() {
      streamReadable.resume();
    },
    cancel(reason) {
      _internal.destroyer(streamReadable, reason);
    },
  }, strategy);
}

function readerPump(reader, readable) {
  reader.read().then((chunk) => {
    if (chunk.done) readable.push(null);
    else readable.push(chunk.value);
  }, (error) => nodeStreams()._internal.destroyer(readable, error));
}

function readableFromWeb(readableStream, options = {}) {
  if (!isReadable(readableStream)) {
    throw typeError('The "readableStream" argument must be an instance of ReadableStream', 'ERR_INVALID_ARG_TYPE');
  }
  const { Readable, _internal } = nodeStreams();
  const { highWaterMark, encoding, objectMode = false, signal } = options;
  const reader = readableStream.getReader();
  let closed = false;
  const readable = new Readable({
    objectMode,
    highWaterMark,
    encoding,
    signal,
    read() {
      readerPump(reader, readable);
    },
    destroy(error, callback) {
      const done = () => callback(error);
      if (!closed) reader.cancel(error).then(done, done);
      else done();
    },
  });
  reader.closed.then(() => {
    closed = true;
  }, (error) => {
    closed = true;
    _internal.destroyer(readable, error);
  });
  return readable;
}

function writableToWeb(streamWritable) {
  const { finished, _internal } = nodeStreams();
  if (!_internal.isWritableNodeStream(streamWritable)) {
    throw typeError('The "streamWritable" argument must be an instance of Writable', 'ERR_INVALID_ARG_TYPE');
  }
  let controller;
  let backpressure;
  let closed;
  const onDrain = () => {
    if (backpressure !== undefined) backpressure.resolve();
  };
  const cleanup = finished(streamWritable, (error) => {
    error = prematureToAbort(error);
    cleanup();
    streamWritable.on('error', () => {});
    if (error != null) {
      if (backpressure !== undefined) backpressure.reject(error);
      if (closed !== undefined) {
        closed.reject(error);
        closed = undefined;
      }
      controller.error(error);
      return;
    }
    if (closed !== undefined) {
      closed.resolve();
      closed = undefined;
      return;
    }
    const { AbortError } = _internal;
    controller.error(new AbortError());
  });
  streamWritable.on('drain', onDrain);
  return new WritableStream({
    start(c) {
      controller = c;
    },
    write(chunk) {
      if (streamWritable.writableNeedDrain || !streamWritable.write(chunk)) {
        backpressure = deferred();
        return backpressure.promise.finally(() => {
          backpressure = undefined;
        });
      }
      return undefined;
    },
    abort(reason) {
      _internal.destroyer(streamWritable, reason);
    },
    close() {
      if (closed === undefined && !streamWritable.writableEnded) {
        closed = deferred();
        streamWritable.end();
        return closed.promise;
      }
      return undefined;
    },
  }, { highWaterMark: streamWritable.writableHighWaterMark, size: (chunk) => chunk?.byteLength ?? 1 });
}

function writerSide(writer, objectMode, decodeStrings) {
  return {
    write(chunk, encoding, callback) {
      if (typeof chunk === 'string' && decodeStrings !== false && !objectMode) {
        const b = Buffer.from(chunk, encoding);
        chunk = new Uint8Array(b.buffer, b.byteOffset, b.byteLength);
      }
      const done = (error) => callback(error);
      writer.ready.then(() => writer.write(chunk).then(() => done(), done), done);
    },
    final(callback) {
      writer.close().then(() => callback(), callback);
    },
  };
}

function writableFromWeb(writableStream, options = {}) {
  if (!isWritable(writableStream)) {
    throw typeError('The "writableStream" argument must be an instance of WritableStream', 'ERR_INVALID_ARG_TYPE');
  }
  const { Writable, _internal } = nodeStreams();
  const { highWaterMark, decodeStrings = true, objectMode = false, signal } = options;
  const writer = writableStream.getWriter();
  let closed = false;
  const side = writerSide(writer, objectMode, decodeStrings);
  const writable = new Writable({
    highWaterMark,
    objectMode,
    decodeStrings,
    signal,
    write: side.write,
    final(callback) {
      if (!closed) side.final(callback);
      else callback();
    },
    destroy(error, callback) {
      const done = () => callback(error);
      if (closed) done();
      else if (error != null) writer.abort(error).then(done, done);
      else writer.close().then(done, done);
    },
  });
  writer.closed.then(() => {
    closed = true;
  }, (error) => {
    closed = true;
    _internal.destroyer(writable, error);
  });
  return writable;
}

function duplexToWeb(duplex) {
  return { readable: readableToWeb(duplex), writable: writableToWeb(duplex) };
}

function duplexFromWeb(pair, options = {}) {
  if (pair == null || typeof pair !== 'object') throw invalidArgType('pair', 'of type object', pair);
  const { readable: readableStream, writable: writableStream } = pair;
  if (!isReadable(readableStream)) throw typeError('The "pair.readable" property must be an instance of ReadableStream', 'ERR_INVALID_ARG_TYPE');
  if (!isWritable(writableStream)) throw typeError('The "pair.writable" property must be an instance of WritableStream', 'ERR_INVALID_ARG_TYPE');
  const { Duplex, _internal } = nodeStreams();
  const { allowHalfOpen = false, objectMode = false, encoding, decodeStrings = true, highWaterMark, signal } = options;
  const reader = readableStream.getReader();
  const writer = writableStream.getWriter();
  const side = writerSide(writer, objectMode, decodeStrings);
  let readerClosed = false;
  let writerClosed = false;
  const duplex = new Duplex({
    allowHalfOpen,
    highWaterMark,
    objectMode,
    encoding,
    decodeStrings,
    signal,
    write: side.write,
    final: side.final,
    read() {
      readerPump(reader, duplex);
    },
    destroy(error, callback) {
      const done = () => callback(error);
      const parts = [];
      if (!writerClosed) parts.push(error != null ? writer.abort(error) : writer.close());
      if (!readerClosed) parts.push(reader.cancel(error));
      Promise.all(parts.map((p) => p.catch(() => {}))).then(done);
    },
  });
  writer.closed.then(() => {
    writerClosed = true;
  }, (error) => {
    writerClosed = readerClosed = true;
    _internal.destroyer(duplex, error);
  });
  reader.closed.then(() => {
    readerClosed = true;
  }, (error) => {
    writerClosed = readerClosed = true;
    _internal.destroyer(duplex, error);
  });
  return duplex;
}

module.exports = {
  ReadableStream,
  ReadableStreamDefaultReader,
  ReadableStreamBYOBReader,
  ReadableStreamBYOBRequest,
  ReadableByteStreamController,
  ReadableStreamDefaultController,
  TransformStream,
  TransformStreamDefaultController,
  WritableStream,
  WritableStreamDefaultWriter,
  WritableStreamDefaultController,
  ByteLengthQueuingStrategy,
  CountQueuingStrategy,
  TextEncoderStream,
  TextDecoderStream,
  CompressionStream,
  DecompressionStream,
  // For other built-in modules: a readable's state without the public getters.
  isReadable,
  isWritable,
  isDisturbed: (stream) => stream[S].disturbed,
  // Enqueues bytes that nobody else holds, without the copy a caller's chunk needs.
  byteEnqueueOwned: (controller, bytes) => {
    const c = controller[S];
    if (c.closeRequested || c.stream[S].state !== 'readable') throw invalidState('Controller is already closed');
    byteControllerEnqueue(c, bytes, true);
  },
  readableToWeb,
  readableFromWeb,
  writableToWeb,
  writableFromWeb,
  duplexToWeb,
  duplexFromWeb,
};
