'use strict';
// The "net" module: TCP and Unix domain sockets as Duplex streams, and servers that accept them. Sockets
// live in the native socket ops by id: reads are pulled one op at a time (a paused stream stops pulling, so
// the native side stops reading from the kernel once its buffer is full), writes resolve once the kernel
// has the bytes.

const {
  op_sock_connect, op_sock_listen, op_sock_accept, op_sock_read, op_sock_write, op_sock_shutdown, op_sock_close,
  op_sock_set, op_sock_try_write, op_dns_lookup_async,
} = internal.ops;

const EventEmitter = require('events');
const stream = require('stream');
const { Buffer } = require('buffer');

const { codeError, invalidArgType, validateNumber } = internal.errors;

function namedError(Base, code, message) {
  const err = codeError(Base, code, message);
  Object.defineProperty(err, 'name', { value: `${Base.name} [${code}]`, configurable: true, writable: true });
  void err.stack;
  delete err.name;
  return err;
}

// --- addresses ----------------------------------------------------------------------------------------

const v4Seg = '(?:25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])';
const v4Str = `(?:${v4Seg}\\.){3}${v4Seg}`;
const IPv4Reg = new RegExp(`^${v4Str}$`);
const v6Seg = '(?:[0-9a-fA-F]{1,4})';
const IPv6Reg = new RegExp('^(?:' +
  `(?:${v6Seg}:){7}(?:${v6Seg}|:)|` +
  `(?:${v6Seg}:){6}(?:${v4Str}|:${v6Seg}|:)|` +
  `(?:${v6Seg}:){5}(?::${v4Str}|(?::${v6Seg}){1,2}|:)|` +
  `(?:${v6Seg}:){4}(?:(?::${v6Seg}){0,1}:${v4Str}|(?::${v6Seg}){1,3}|:)|` +
  `(?:${v6Seg}:){3}(?:(?::${v6Seg}){0,2}:${v4Str}|(?::${v6Seg}){1,4}|:)|` +
  `(?:${v6Seg}:){2}(?:(?::${v6Seg}){0,3}:${v4Str}|(?::${v6Seg}){1,5}|:)|` +
  `(?:${v6Seg}:){1}(?:(?::${v6Seg}){0,4}:${v4Str}|(?::${v6Seg}){1,6}|:)|` +
  `(?::(?:(?::${v6Seg}){0,5}:${v4Str}|(?::${v6Seg}){1,7}|:))` +
')(?:%[0-9a-zA-Z-.:]{1,})?$');

function isIPv4(s) {
  return IPv4Reg.test(`${s}`);
}
function isIPv6(s) {
  return IPv6Reg.test(`${s}`);
}
function isIP(s) {
  if (isIPv4(s)) return 4;
  if (isIPv6(s)) return 6;
  return 0;
}

function validatePort(port, name = 'Port', allowZero = true) {
  if ((typeof port !== 'number' && typeof port !== 'string') ||
      (typeof port === 'string' && port.trim().length === 0) ||
      +port !== (+port >>> 0) || port > 0xFFFF || (port === 0 && !allowZero)) {
    throw internal.errors.codeError(RangeError, 'ERR_SOCKET_BAD_PORT',
      `${name} should be >= 0 and < 65536. Received ${typeof port === 'string' ? `type string ('${port}')` : `type number (${port})`}.`);
  }
  return port | 0;
}

// dns.lookup for a connect or listen: the address the system resolver gives first.
function lookupHost(host, family, hints, callback) {
  const ip = isIP(host);
  if (ip !== 0) {
    process.nextTick(callback, null, host, ip);
    return;
  }
  op_dns_lookup_async(host, family || 0, hints || 0).then((list) => {
    if (list.length === 0) {
      const err = codeError(Error, 'ENOTFOUND', `getaddrinfo ENOTFOUND ${host}`);
      Object.assign(err, { errno: -3008, syscall: 'getaddrinfo', hostname: host });
      callback(err);
      return;
    }
    callback(null, list[0].address, list[0].family);
  }, (err) => callback(err));
}

// --- Socket -------------------------------------------------------------------------------------------

const kNoId = null;

function normalizeConnectArgs(args) {
  if (args.length === 0) return [{}, null];
  let options;
  const first = args[0];
  if (first !== null && typeof first === 'object') {
    options = { ...first };
  } else if (typeof first === 'string' && !/^[0-9]+$/.test(first) && isNaN(Number(first))) {
    options = { path: first };
  } else {
    options = { port: first };
    if (args.length > 1 && typeof args[1] === 'string') options.host = args[1];
  }
  const cb = args[args.length - 1];
  return [options, typeof cb === 'function' ? cb : null];
}

class Socket extends stream.Duplex {
  constructor(options) {
    if (typeof options === 'number') options = { fd: options };
    options = options || {};
    super({
      allowHalfOpen: options.allowHalfOpen === true,
      emitClose: false,
      autoDestroy: true,
      decodeStrings: false,
      highWaterMark: options.highWaterMark,
      readableHighWaterMark: options.readableHighWaterMark,
      writableHighWaterMark: options.writableHighWaterMark,
      signal: options.signal,
    });
    this._id = kNoId;
    this._info = null;
    this.connecting = false;
    this._host = null;
    this._pendingWrite = null;
    this._pendingFinal = null;
    this._readWanted = false;
    this._readInFlight = false;
    this._timeoutMs = 0;
    this._timer = null;
    this._ref = true;
    this._noDelay = true;
    this._keepAlive = null;
    this._bytesRead = 0;
    this._bytesWritten = 0;
    this._hadError = false;
    this.server = null;
    this._server = null;
    if (options.noDelay === false) this._noDelay = false;
    if (options.keepAlive) this._keepAlive = options.keepAliveInitialDelay || 0;
    this.on('end', onReadableEnd);
    if (options.handle && typeof options.handle.id === 'number') {
      this._attach(options.handle);
      // Reading starts at once, so the peer's end is seen even when nobody listens for data.
      if (options.pauseOnCreate) this.pause();
      else this.read(0);
    }
  }

  // A connected native socket, from connect or accept.
  _attach(info) {
    this._id = info.id;
    this._info = info;
    this.connecting = false;
    if (!this._ref) op_sock_set(this._id, 'ref', false);
    if (!this._noDelay) op_sock_set(this._id, 'nodelay', false);
    if (this._keepAlive !== null) op_sock_set(this._id, 'keepalive', Math.floor(this._keepAlive / 1000));
    if (this._tlsOptions) this._startTls();
  }

  // True while reads and writes must wait: not connected yet, or a TLS handshake is under way.
  get _held() {
    return this._id === kNoId || this.connecting || this._tlsPending === true;
  }

  get readyState() {
    if (this.connecting) return 'opening';
    if (this.readable && this.writable) return 'open';
    if (this.readable && !this.writable) return 'readOnly';
    if (!this.readable && this.writable) return 'writeOnly';
    return 'closed';
  }

  get pending() {
    return this._id === kNoId || this.connecting;
  }

  get bufferSize() {
    return this.writableLength;
  }

  get bytesRead() {
    return this._bytesRead;
  }

  get bytesWritten() {
    return this._bytesWritten + this.writableLength;
  }

  get remoteAddress() {
    return this._info ? this._info.remoteAddress : undefined;
  }
  get remotePort() {
    return this._info ? this._info.remotePort : undefined;
  }
  get remoteFamily() {
    return this._info ? this._info.remoteFamily : undefined;
  }
  get localAddress() {
    return this._info ? this._info.localAddress : undefined;
  }
  get localPort() {
    return this._info ? this._info.localPort : undefined;
  }
  get localFamily() {
    return this._info ? this._info.localFamily : undefined;
  }

  get timeout() {
    return this._timeoutMs || undefined;
  }

  address() {
    if (!this._info || this._info.localAddress === undefined) return {};
    return { address: this._info.localAddress, family: this._info.localFamily, port: this._info.localPort };
  }

  connect(...args) {
    const [options, cb] = Array.isArray(args[0]) ? normalizeConnectArgs(args[0]) : normalizeConnectArgs(args);
    if (this.destroyed) {
      this._undestroy();
      this._id = kNoId;
    }
    if (cb !== null) this.once('connect', cb);
    this.connecting = true;
    if (options.timeout) this.setTimeout(options.timeout);
    if (options.noDelay !== undefined) this._noDelay = options.noDelay !== false;
    if (options.keepAlive) this._keepAlive = options.keepAliveInitialDelay || 0;
    if (options.path !== undefined && options.path !== null) {
      if (typeof options.path !== 'string') throw invalidArgType('options.path', 'of type string', options.path);
      this._connectTo(options.path, undefined, undefined, undefined);
      return this;
    }
    const host = options.host === undefined || options.host === null ? 'localhost' : options.host;
    if (typeof host !== 'string') throw invalidArgType('options.host', 'of type string', host);
    if (options.port === undefined || options.port === null) {
      throw invalidArgType('options.port', 'of type number or string', options.port);
    }
    const port = validatePort(options.port);
    this._host = host;
    const lookup = typeof options.lookup === 'function' ? options.lookup : null;
    const done = (err, address, family) => {
      if (this.destroyed) return;
      this.emit('lookup', err, address, family, host);
      if (err) {
        this.destroy(err);
        return;
      }
      this._connectTo(address, port, options.localAddress, options.localPort);
    };
    if (lookup !== null && isIP(host) === 0) {
      lookup(host, { family: options.family || 0, hints: options.hints || 0 }, (err, address, family) => {
        if (Array.isArray(address)) [address, family] = [address[0].address, address[0].family];
        done(err, address, family);
      });
    } else if (isIP(host) !== 0) {
      // A literal address needs no lookup and Node emits no 'lookup' for it.
      process.nextTick(() => {
        if (!this.destroyed) this._connectTo(host, port, options.localAddress, options.localPort);
      });
    } else {
      lookupHost(host, options.family, options.hints, done);
    }
    return this;
  }

  _connectTo(address, port, localAddress, localPort) {
    this._refreshTimeout();
    op_sock_connect(address, port, localAddress, localPort).then((info) => {
      if (this.destroyed) {
        op_sock_close(info.id);
        return;
      }
      this._attach(info);
      this._refreshTimeout();
      this.emit('connect');
      this.emit('ready');
      if (this._tlsPending) return;
      this._flushPending();
      if (!this.isPaused()) this.read(0);
    }, (err) => {
      this.connecting = false;
      if (!this.destroyed) this.destroy(err);
    });
  }

  _flushPending() {
    if (this._pendingWrite !== null) {
      const [chunk, cb] = this._pendingWrite;
      this._pendingWrite = null;
      this._write(chunk, null, cb);
    }
    if (this._pendingFinal !== null) {
      const cb = this._pendingFinal;
      this._pendingFinal = null;
      this._final(cb);
    }
    if (this._readWanted) this._read();
  }

  _read() {
    if (this._held) {
      this._readWanted = true;
      return;
    }
    if (this._readInFlight) return;
    this._readInFlight = true;
    const id = this._id;
    op_sock_read(id).then((bytes) => {
      this._readInFlight = false;
      if (this._id !== id || this.destroyed) return;
      if (bytes === null) {
        // As Node: the end is taken in at once, so 'end' comes even for a stream nobody reads.
        this.push(null);
        this.read(0);
        return;
      }
      this._bytesRead += bytes.length;
      this._refreshTimeout();
      this.push(internal.asBuffer(bytes));
    }, (err) => {
      this._readInFlight = false;
      if (this._id === id && !this.destroyed) this.destroy(err);
    });
  }

  _write(chunk, encoding, cb) {
    if (typeof chunk === 'string') chunk = Buffer.from(chunk, encoding || 'utf8');
    if (this._held) {
      if (!this.connecting && !this._tlsPending) {
        cb(namedError(Error, 'ERR_SOCKET_CLOSED', 'Socket is closed'));
        return;
      }
      this._pendingWrite = [chunk, cb];
      return;
    }
    const id = this._id;
    // Most writes fit the kernel's buffer at once: done without waiting for the loop.
    if (this._tlsOptions === undefined && chunk.length > 0) {
      const n = op_sock_try_write(id, chunk);
      if (n === chunk.length) {
        this._bytesWritten += n;
        this._refreshTimeout();
        cb();
        return;
      }
      if (n > 0) {
        this._bytesWritten += n;
        chunk = chunk.subarray(n);
      }
    }
    op_sock_write(id, chunk).then(() => {
      this._bytesWritten += chunk.length;
      this._refreshTimeout();
      cb();
    }, (err) => {
      if (this._id === id) cb(err);
    });
  }

  _writev(chunks, cb) {
    const list = chunks.map(({ chunk, encoding }) =>
      typeof chunk === 'string' ? Buffer.from(chunk, encoding || 'utf8') : chunk);
    this._write(list.length === 1 ? list[0] : Buffer.concat(list), null, cb);
  }

  _final(cb) {
    if (this._held) {
      if (!this.connecting && !this._tlsPending) {
        cb();
        return;
      }
      this._pendingFinal = cb;
      return;
    }
    op_sock_shutdown(this._id).then(() => cb(), (err) => cb(err));
  }

  _destroy(err, cb) {
    this._clearTimeout();
    this.connecting = false;
    if (this._id !== kNoId) {
      op_sock_close(this._id, this._resetOnClose === true);
      this._id = kNoId;
    }
    this._hadError = !!err;
    cb(err);
    const server = this._server;
    // As after the handle's close callback in Node: a turn of the loop later, after 'error' and 'end'.
    setImmediate(() => {
      this.emit('close', !!err);
      if (server !== null) {
        server._connections--;
        server._emitCloseIfDrained();
      }
    });
  }

  destroySoon() {
    if (this.writable) this.end();
    if (this.writableFinished) this.destroy();
    else this.once('finish', () => this.destroy());
  }

  resetAndDestroy() {
    this._resetOnClose = true;
    return this.destroy();
  }

  setTimeout(ms, callback) {
    validateNumber(ms, 'msecs');
    if (!Number.isFinite(ms) || ms < 0) throw internal.errors.outOfRange('msecs', 'a non-negative finite number', ms);
    this._timeoutMs = ms;
    this._clearTimeout();
    if (ms === 0) {
      if (callback) this.removeListener('timeout', callback);
    } else {
      if (callback) this.once('timeout', callback);
      this._refreshTimeout();
    }
    return this;
  }

  _clearTimeout() {
    if (this._timer !== null) {
      clearTimeout(this._timer);
      this._timer = null;
    }
  }

  _refreshTimeout() {
    if (this._timeoutMs === 0 || this.destroyed) return;
    if (this._timer !== null) {
      this._timer.refresh();
      return;
    }
    this._timer = setTimeout(() => {
      this._timer = null;
      this.emit('timeout');
    }, this._timeoutMs);
    this._timer.unref();
  }

  setNoDelay(noDelay) {
    this._noDelay = noDelay === undefined ? true : !!noDelay;
    if (this._id !== kNoId) op_sock_set(this._id, 'nodelay', this._noDelay);
    return this;
  }

  setKeepAlive(enable, initialDelay) {
    this._keepAlive = enable ? (initialDelay || 0) : null;
    if (this._id !== kNoId) op_sock_set(this._id, 'keepalive', enable ? Math.floor((initialDelay || 0) / 1000) : false);
    return this;
  }

  ref() {
    this._ref = true;
    if (this._id !== kNoId) op_sock_set(this._id, 'ref', true);
    return this;
  }

  unref() {
    this._ref = false;
    if (this._id !== kNoId) op_sock_set(this._id, 'ref', false);
    return this;
  }

  get writableLength() {
    return super.writableLength;
  }
}

// Without half-open, the stream's own end handling ends the writable side once the peer's end arrives; a
// write after that is Node's EPIPE.
function onReadableEnd() {
  if (!this.allowHalfOpen) this.write = writeAfterFIN;
}

function writeAfterFIN(chunk, encoding, cb) {
  if (!this.writableEnded) return stream.Duplex.prototype.write.call(this, chunk, encoding, cb);
  if (typeof encoding === 'function') cb = encoding;
  const er = codeError(Error, 'EPIPE', 'This socket has been ended by the other party');
  if (typeof cb === 'function') process.nextTick(cb, er);
  this.destroy(er);
  return false;
}

// --- Server -------------------------------------------------------------------------------------------

function normalizeListenArgs(args) {
  const out = { port: undefined, host: undefined, backlog: undefined, path: undefined, cb: null };
  let rest = args;
  if (typeof rest[rest.length - 1] === 'function') {
    out.cb = rest[rest.length - 1];
    rest = rest.slice(0, -1);
  }
  const first = rest[0];
  if (first !== null && typeof first === 'object') {
    Object.assign(out, {
      port: first.port, host: first.host, backlog: first.backlog, path: first.path,
      ipv6Only: first.ipv6Only, exclusive: first.exclusive,
    });
    if (first.signal) out.signal = first.signal;
    return out;
  }
  if (typeof first === 'string' && !/^[0-9]+$/.test(first)) {
    out.path = first;
    if (typeof rest[1] === 'number') out.backlog = rest[1];
    return out;
  }
  out.port = first;
  if (typeof rest[1] === 'string') {
    out.host = rest[1];
    if (typeof rest[2] === 'number') out.backlog = rest[2];
  } else if (typeof rest[1] === 'number') {
    out.backlog = rest[1];
  }
  return out;
}

class Server extends EventEmitter {
  constructor(options, connectionListener) {
    super();
    if (typeof options === 'function') {
      connectionListener = options;
      options = {};
    }
    options = options || {};
    this._id = kNoId;
    this._address = null;
    this._connections = 0;
    this._ref = true;
    this._closeCallbacks = [];
    this.listening = false;
    this.maxConnections = undefined;
    this.allowHalfOpen = options.allowHalfOpen === true;
    this.pauseOnConnect = options.pauseOnConnect === true;
    this.noDelay = options.noDelay !== false;
    this.keepAlive = options.keepAlive === true;
    this.keepAliveInitialDelay = options.keepAliveInitialDelay || 0;
    if (typeof connectionListener === 'function') this.on('connection', connectionListener);
  }

  get connections() {
    return this._connections;
  }

  listen(...args) {
    const o = normalizeListenArgs(args);
    if (o.cb !== null) this.once('listening', o.cb);
    if (this.listening) {
      throw namedError(Error, 'ERR_SERVER_ALREADY_LISTEN', 'Listen method has been called more than once without closing.');
    }
    const backlog = typeof o.backlog === 'number' ? o.backlog : 511;
    if (o.path !== undefined && o.port === undefined) {
      this._listenOn(o.path, null, backlog, false);
      return this;
    }
    const port = o.port === undefined || o.port === null ? 0 : validatePort(o.port, 'options.port');
    if (o.host === undefined || o.host === null) {
      this._listenOn(null, port, backlog, o.ipv6Only === true);
      return this;
    }
    lookupHost(o.host, 0, 0, (err, address) => {
      if (err) {
        this.emit('error', err);
        return;
      }
      this._listenOn(address, port, backlog, o.ipv6Only === true);
    });
    return this;
  }

  _listenOn(host, port, backlog, ipv6Only) {
    let info;
    try {
      if (port === null) {
        info = op_sock_listen(host, null, backlog);
      } else if (host === null) {
        // Any address: both families when the machine has IPv6, else IPv4 alone.
        try {
          info = op_sock_listen('::', port, backlog, ipv6Only);
        } catch (err) {
          if (err.code === 'EADDRINUSE') throw err;
          info = op_sock_listen('0.0.0.0', port, backlog, false);
        }
      } else {
        info = op_sock_listen(host, port, backlog, ipv6Only);
      }
    } catch (err) {
      process.nextTick(() => this.emit('error', err));
      return;
    }
    this._id = info.id;
    this._address = port === null ? host : { address: info.address, family: info.family, port: info.port };
    this.listening = true;
    if (!this._ref) op_sock_set(this._id, 'ref', false);
    process.nextTick(() => this.emit('listening'));
    this._acceptLoop(info.id);
  }

  async _acceptLoop(id) {
    for (;;) {
      let info;
      try {
        info = await op_sock_accept(id);
      } catch (err) {
        if (this._id === id) this.emit('error', err);
        return;
      }
      if (info === null || this._id !== id) {
        if (info !== null) op_sock_close(info.id);
        return;
      }
      if (this.maxConnections !== undefined && this._connections >= this.maxConnections) {
        op_sock_close(info.id);
        continue;
      }
      const socket = this._makeSocket(info);
      this._connections++;
      socket.server = this;
      socket._server = this;
      try {
        this.emit('connection', socket);
      } catch (err) {
        internal.uncaught(err, false);
      }
    }
  }

  _makeSocket(info) {
    const socket = new Socket({
      handle: info, allowHalfOpen: this.allowHalfOpen, noDelay: this.noDelay, pauseOnCreate: this.pauseOnConnect,
    });
    if (this.keepAlive) socket.setKeepAlive(true, this.keepAliveInitialDelay);
    return socket;
  }

  address() {
    if (typeof this._address === 'string') return this._address;
    return this._address === null ? null : { ...this._address };
  }

  close(cb) {
    if (typeof cb === 'function') {
      if (!this.listening) {
        this.once('close', () => cb(namedError(Error, 'ERR_SERVER_NOT_RUNNING', 'Server is not running.')));
      } else {
        this.once('close', cb);
      }
    }
    if (this._id !== kNoId) {
      op_sock_close(this._id);
      this._id = kNoId;
    }
    this.listening = false;
    this._closing = true;
    this._emitCloseIfDrained();
    return this;
  }

  _emitCloseIfDrained() {
    if (!this._closing || this._id !== kNoId || this._connections > 0 || this._closeEmitted) return;
    this._closeEmitted = true;
    process.nextTick(() => this.emit('close'));
  }

  getConnections(cb) {
    process.nextTick(cb, null, this._connections);
    return this;
  }

  ref() {
    this._ref = true;
    if (this._id !== kNoId) op_sock_set(this._id, 'ref', true);
    return this;
  }

  unref() {
    this._ref = false;
    if (this._id !== kNoId) op_sock_set(this._id, 'ref', false);
    return this;
  }

  [Symbol.asyncDispose]() {
    return new Promise((resolve) => this.close(() => resolve()));
  }
}

// --- BlockList and SocketAddress ------------------------------------------------------------------------

function ipToBigInt(address, family) {
  if (family === 'ipv4') {
    return address.split('.').reduce((n, part) => (n << 8n) + BigInt(Number(part)), 0n);
  }
  let text = address.replace(/%.*$/, '');
  const v4 = /(\d+\.\d+\.\d+\.\d+)$/.exec(text);
  if (v4) {
    const n = ipToBigInt(v4[1], 'ipv4');
    text = text.slice(0, -v4[1].length) + (n >> 16n).toString(16) + ':' + (n & 0xffffn).toString(16);
  }
  const [head, tail] = text.split('::');
  const h = head ? head.split(':') : [];
  const t = tail !== undefined && tail ? tail.split(':') : [];
  const parts = tail === undefined ? h : [...h, ...Array(8 - h.length - t.length).fill('0'), ...t];
  return parts.reduce((n, part) => (n << 16n) + BigInt(parseInt(part || '0', 16)), 0n);
}

class SocketAddress {
  constructor(options = {}) {
    const family = (options.family || 'ipv4').toLowerCase();
    this.family = family;
    this.address = options.address || (family === 'ipv4' ? '127.0.0.1' : '::');
    this.port = options.port || 0;
    this.flowlabel = options.flowlabel || 0;
  }
  static isSocketAddress(value) {
    return value instanceof SocketAddress;
  }
}

class BlockList {
  constructor() {
    this._rules = [];
  }

  addAddress(address, family = 'ipv4') {
    if (address instanceof SocketAddress) [address, family] = [address.address, address.family];
    this._rules.push({ type: 'address', family, n: ipToBigInt(address, family), text: address });
  }

  addRange(start, end, family = 'ipv4') {
    if (start instanceof SocketAddress) [start, family] = [start.address, start.family];
    if (end instanceof SocketAddress) end = end.address;
    this._rules.push({ type: 'range', family, lo: ipToBigInt(start, family), hi: ipToBigInt(end, family), start, end });
  }

  addSubnet(network, prefix, family = 'ipv4') {
    if (network instanceof SocketAddress) [network, family] = [network.address, network.family];
    const bits = family === 'ipv4' ? 32n : 128n;
    const shift = bits - BigInt(prefix);
    const n = (ipToBigInt(network, family) >> shift) << shift;
    this._rules.push({ type: 'subnet', family, lo: n, hi: n + (1n << shift) - 1n, network, prefix });
  }

  check(address, family = 'ipv4') {
    if (address instanceof SocketAddress) [address, family] = [address.address, address.family];
    family = family.toLowerCase();
    const n = ipToBigInt(address, family);
    return this._rules.some((r) => r.family === family && (r.type === 'address' ? r.n === n : n >= r.lo && n <= r.hi));
  }

  get rules() {
    return this._rules.map((r) => {
      const fam = r.family === 'ipv4' ? 'IPv4' : 'IPv6';
      if (r.type === 'address') return `Address: ${fam} ${r.text}`;
      if (r.type === 'range') return `Range: ${fam} ${r.start}-${r.end}`;
      return `Subnet: ${fam} ${r.network}/${r.prefix}`;
    }).reverse();
  }
}

// --- module functions ---------------------------------------------------------------------------------

function createServer(options, connectionListener) {
  return new Server(options, connectionListener);
}

function connect(...args) {
  const [options, cb] = normalizeConnectArgs(args);
  const socket = new Socket(options);
  if (options.timeout) socket.setTimeout(options.timeout);
  return socket.connect(options, cb);
}

let autoSelectFamily = false;
let autoSelectFamilyAttemptTimeout = 250;

module.exports = {
  BlockList,
  SocketAddress,
  Server,
  Socket,
  Stream: Socket,
  connect,
  createConnection: connect,
  createServer,
  isIP,
  isIPv4,
  isIPv6,
  getDefaultAutoSelectFamily: () => autoSelectFamily,
  setDefaultAutoSelectFamily: (value) => {
    autoSelectFamily = !!value;
  },
  getDefaultAutoSelectFamilyAttemptTimeout: () => autoSelectFamilyAttemptTimeout,
  setDefaultAutoSelectFamilyAttemptTimeout: (value) => {
    autoSelectFamilyAttemptTimeout = Math.max(value, 10);
  },
};
internal.netLookup = lookupHost;
internal.netValidatePort = validatePort;
