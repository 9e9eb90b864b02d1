'use strict';
// The HTTP/1.1 client on net and tls sockets: Agent (keep-alive pooling, maxSockets), ClientRequest (a
// Writable: streamed bodies, chunked or sized), the response as a Readable whose backpressure pauses the
// socket, 'socket'/'response'/'upgrade'/'connect'/'information' events, timeouts and AbortSignal.

const EventEmitter = require('events');
const stream = require('stream');
const net = require('net');
const { Buffer } = require('buffer');
const { codeError, invalidArgType } = internal.errors;

function namedError(Base, code, message) {
  const err = codeError(Base, code, message);
  Object.defineProperty(err, 'name', { value: `${Base.name} [${code}]`, configurable: true, writable: true });
  void err.stack;
  delete err.name;
  return err;
}

function hangUp() {
  const err = new Error('socket hang up');
  err.code = 'ECONNRESET';
  return err;
}

const kTokenRe = /^[\^_`a-zA-Z\-0-9!#$%&'*+.|~]+$/;
const kInvalidValueRe = /[^\t\x20-\x7e\x80-\xff]/;

// --- response parser -------------------------------------------------------------------------------------

const kCRLFCRLF = Buffer.from('\r\n\r\n');

class ResponseParser {
  constructor(handlers) {
    this.h = handlers;
    this.buf = null;
    this.state = 'head';  // head | length | chunk-size | chunk-data | chunk-crlf | trailers | close | done
    this.remaining = 0;
    this.noBody = false;
  }

  feed(chunk) {
    if (this.buf !== null && this.buf.length > 0) {
      chunk = Buffer.concat([this.buf, chunk]);
      this.buf = null;
    }
    let pos = 0;
    while (pos < chunk.length) {
      const s = this.state;
      if (s === 'head' || s === 'trailers') {
        let end = chunk.indexOf(kCRLFCRLF, pos);
        let skip = 4;
        if (s === 'trailers' && chunk[pos] === 13 && chunk[pos + 1] === 10) {
          end = pos;
          skip = 2;
        }
        if (end === -1) {
          if (chunk.length - pos > 80 * 1024) throw this.error('HPE_HEADER_OVERFLOW', 'Header overflow');
          this.buf = chunk.subarray(pos);
          return;
        }
        const text = chunk.toString('latin1', pos, end);
        pos = end + skip;
        if (s === 'trailers') {
          this.finish();
          continue;
        }
        const r = this.head(text);
        if (r === 'upgrade') {
          this.state = 'done';
          this.h.onUpgrade(chunk.subarray(pos));
          return;
        }
        continue;
      }
      if (s === 'length') {
        const n = Math.min(this.remaining, chunk.length - pos);
        this.h.onBody(chunk.subarray(pos, pos + n));
        pos += n;
        this.remaining -= n;
        if (this.remaining === 0) this.finish();
        continue;
      }
      if (s === 'close') {
        this.h.onBody(chunk.subarray(pos));
        return;
      }
      if (s === 'chunk-size') {
        const end = chunk.indexOf('\r\n', pos, 'latin1');
        if (end === -1) {
          this.buf = chunk.subarray(pos);
          return;
        }
        const line = chunk.toString('latin1', pos, end).split(';')[0].trim();
        if (!/^[0-9a-fA-F]+$/.test(line)) throw this.error('HPE_INVALID_CHUNK_SIZE', 'Invalid character in chunk size');
        this.remaining = parseInt(line, 16);
        pos = end + 2;
        this.state = this.remaining === 0 ? 'trailers' : 'chunk-data';
        continue;
      }
      if (s === 'chunk-data') {
        const n = Math.min(this.remaining, chunk.length - pos);
        this.h.onBody(chunk.subarray(pos, pos + n));
        pos += n;
        this.remaining -= n;
        if (this.remaining === 0) this.state = 'chunk-crlf';
        continue;
      }
      if (s === 'chunk-crlf') {
        if (chunk.length - pos < 2) {
          this.buf = chunk.subarray(pos);
          return;
        }
        pos += 2;
        this.state = 'chunk-size';
        continue;
      }
      // done: bytes after a complete response on a connection that should be idle are dropped.
      return;
    }
  }

  error(code, message) {
    const err = namedError(Error, code, `Parse Error: ${message}`);
    err.code = 'HPE_' === code.slice(0, 4) ? code : code;
    return err;
  }

  head(text) {
    const lines = text.split('\r\n');
    let m;
    if (this.requests) {
      // A request line: the method, target and version; bodies are framed by their headers alone.
      const r = /^([!#$%&'*+.^_`|~0-9A-Za-z-]+) (\S+) HTTP\/(\d)\.(\d)$/.exec(lines[0]);
      if (!r) throw this.error('HPE_INVALID_METHOD', 'Invalid method encountered');
      m = [r[0], r[3], r[4], '200', ''];
      this.method = r[1];
      this.url = r[2];
    } else {
      m = /^HTTP\/(\d)\.(\d) (\d{3})(?: (.*))?$/.exec(lines[0]);
    }
    if (!m) throw this.error('HPE_INVALID_CONSTANT', 'Expected HTTP/');
    const raw = [];
    for (let i = 1; i < lines.length; i++) {
      const line = lines[i];
      const colon = line.indexOf(':');
      if (colon <= 0) throw this.error('HPE_INVALID_HEADER_TOKEN', 'Invalid header token');
      raw.push(line.slice(0, colon), line.slice(colon + 1).trim());
    }
    const status = Number(m[3]);
    const info = { versionMajor: Number(m[1]), versionMinor: Number(m[2]), statusCode: status, statusMessage: m[4] || '', rawHeaders: raw };
    let length = null;
    let chunked = false;
    let connection = '';
    for (let i = 0; i < raw.length; i += 2) {
      const name = raw[i].toLowerCase();
      if (name === 'content-length') length = Number(raw[i + 1]);
      else if (name === 'transfer-encoding') chunked = /(^|,)\s*chunked\s*$/i.test(raw[i + 1]);
      else if (name === 'connection') connection = raw[i + 1].toLowerCase();
    }
    info.method = this.method;
    info.url = this.url;
    info.shouldKeepAlive = info.versionMinor === 1 && info.versionMajor === 1 ? !/\bclose\b/.test(connection)
      : /\bkeep-alive\b/.test(connection);
    const r = this.h.onHeaders(info);
    if (r === 'upgrade') return 'upgrade';
    if (status >= 100 && status < 200) {
      this.state = 'head';
      return undefined;
    }
    if (this.noBody || status === 204 || status === 304) {
      this.finish();
    } else if (chunked) {
      this.state = 'chunk-size';
    } else if (length !== null && Number.isFinite(length)) {
      this.remaining = length;
      if (length === 0) this.finish();
      else this.state = 'length';
    } else if (this.requests) {
      this.finish();
    } else {
      this.state = 'close';
    }
    return undefined;
  }

  finish() {
    this.state = this.requests ? 'head' : 'done';
    this.h.onComplete();
  }

  // The peer closed: a body read to the close is complete; anything else was cut short.
  end() {
    if (this.state === 'close') {
      this.finish();
      return true;
    }
    return this.state === 'done';
  }
}

// --- IncomingMessage (the response) -------------------------------------------------------------------------

const kSingle = new Set(['age', 'authorization', 'content-length', 'content-type', 'etag', 'expires', 'from', 'host',
                         'if-modified-since', 'if-unmodified-since', 'last-modified', 'location', 'max-forwards',
                         'proxy-authorization', 'referer', 'retry-after', 'server', 'user-agent']);

function headersObject(raw) {
  const headers = {};
  for (let i = 0; i < raw.length; i += 2) {
    const name = raw[i].toLowerCase();
    const value = raw[i + 1];
    const had = Object.prototype.hasOwnProperty.call(headers, name);
    if (name === 'set-cookie') {
      if (had) headers[name].push(value);
      else Object.defineProperty(headers, name, { value: [value], writable: true, enumerable: true, configurable: true });
    } else if (!had) {
      Object.defineProperty(headers, name, { value, writable: true, enumerable: true, configurable: true });
    } else if (!kSingle.has(name)) {
      headers[name] += (name === 'cookie' ? '; ' : ', ') + value;
    }
  }
  return headers;
}

class IncomingMessage extends stream.Readable {
  constructor(socket) {
    super();
    this.socket = socket;
    this.httpVersionMajor = 1;
    this.httpVersionMinor = 1;
    this.httpVersion = '1.1';
    this.complete = false;
    this.rawHeaders = [];
    this.rawTrailers = [];
    this.aborted = false;
    this.upgrade = false;
    this.url = '';
    this.method = null;
    this.statusCode = null;
    this.statusMessage = null;
    this._headers = null;
  }

  get connection() {
    return this.socket;
  }

  get headers() {
    if (this._headers === null) this._headers = headersObject(this.rawHeaders);
    return this._headers;
  }

  set headers(value) {
    this._headers = value;
  }

  get trailers() {
    return headersObject(this.rawTrailers);
  }

  get headersDistinct() {
    const out = {};
    for (let i = 0; i < this.rawHeaders.length; i += 2) {
      const name = this.rawHeaders[i].toLowerCase();
      (out[name] || (out[name] = [])).push(this.rawHeaders[i + 1]);
    }
    return out;
  }

  _read() {
    if (this.socket && this.socket.isPaused() && !this._dumped) this.socket.resume();
  }

  setTimeout(ms, cb) {
    if (this.socket) this.socket.setTimeout(ms, cb);
    return this;
  }

  _destroy(err, cb) {
    if (!this.readableEnded || !this.complete) {
      this.aborted = !this.complete;
      if (this.socket && !this.complete) this.socket.destroy();
    }
    cb(err);
  }
}

// --- Agent ------------------------------------------------------------------------------------------------

class Agent extends EventEmitter {
  constructor(options) {
    super();
    this.options = { __proto__: null, ...options };
    if (this.options.noDelay === undefined) this.options.noDelay = true;
    this.options.path = null;
    this.defaultPort = 80;
    this.protocol = 'http:';
    this.keepAliveMsecs = this.options.keepAliveMsecs || 1000;
    this.keepAlive = this.options.keepAlive || false;
    this.maxSockets = this.options.maxSockets || Agent.defaultMaxSockets;
    this.maxFreeSockets = this.options.maxFreeSockets || 256;
    this.maxTotalSockets = this.options.maxTotalSockets || Infinity;
    this.totalSocketCount = 0;
    this.scheduling = this.options.scheduling || 'lifo';
    this.requests = { __proto__: null };
    this.sockets = { __proto__: null };
    this.freeSockets = { __proto__: null };
    this.on('free', (socket, opts) => this._onFree(socket, opts));
  }

  getName(options = {}) {
    let name = options.host || 'localhost';
    name += ':';
    if (options.port) name += options.port;
    name += ':';
    if (options.localAddress) name += options.localAddress;
    if (options.family === 4 || options.family === 6) name += `:${options.family}`;
    if (options.socketPath) name += `:${options.socketPath}`;
    return name;
  }

  createConnection(options, cb) {
    const socket = net.createConnection(options);
    if (cb) socket.once('connect', () => cb(null, socket));
    return socket;
  }

  keepSocketAlive(socket) {
    socket.setKeepAlive(true, this.keepAliveMsecs);
    socket.unref();
    const timeout = this.options.timeout;
    if (timeout !== undefined && timeout > 0) socket.setTimeout(timeout);
    return true;
  }

  reuseSocket(socket, req) {
    req.reusedSocket = true;
    socket.ref();
  }

  addRequest(req, options) {
    options = { __proto__: null, ...options, ...this.options };
    if (options.socketPath) options.path = options.socketPath;
    const name = this.getName(options);
    const free = this.freeSockets[name];
    if (free && free.length > 0) {
      const socket = this.scheduling === 'fifo' ? free.shift() : free.pop();
      if (free.length === 0) delete this.freeSockets[name];
      socket.setTimeout(0);
      socket.removeListener('error', freeSocketError);
      this.reuseSocket(socket, req);
      (this.sockets[name] || (this.sockets[name] = [])).push(socket);
      req.onSocket(socket);
      return;
    }
    const active = this.sockets[name] ? this.sockets[name].length : 0;
    if (active < this.maxSockets && this.totalSocketCount < this.maxTotalSockets) {
      this._createSocket(req, options, name);
      return;
    }
    (this.requests[name] || (this.requests[name] = [])).push(req);
  }

  _createSocket(req, options, name) {
    options._agentKey = name;
    if (options.host && !options.servername && options.servername !== '' && net.isIP(options.host) === 0) {
      options.servername = options.host;
    }
    let socket;
    try {
      socket = this.createConnection(options);
    } catch (err) {
      process.nextTick(() => req.emit('error', err));
      return;
    }
    this.totalSocketCount++;
    (this.sockets[name] || (this.sockets[name] = [])).push(socket);
    socket._agentKey = name;
    socket.once('close', () => this._removeSocket(socket, name));
    req.onSocket(socket);
  }

  _removeSocket(socket, name) {
    for (const table of [this.sockets, this.freeSockets]) {
      const list = table[name];
      if (!list) continue;
      const i = list.indexOf(socket);
      if (i !== -1) {
        list.splice(i, 1);
        if (i !== -1 && table === this.sockets) this.totalSocketCount--;
        else if (table === this.freeSockets) this.totalSocketCount--;
        if (list.length === 0) delete table[name];
      }
    }
    this._next(name);
  }

  _next(name) {
    const queue = this.requests[name];
    if (!queue || queue.length === 0) return;
    const active = this.sockets[name] ? this.sockets[name].length : 0;
    if (active >= this.maxSockets || this.totalSocketCount >= this.maxTotalSockets) return;
    const req = queue.shift();
    if (queue.length === 0) delete this.requests[name];
    this.addRequest(req, req._agentOptions);
  }

  _onFree(socket, options) {
    const name = socket._agentKey || this.getName(options);
    const queue = this.requests[name];
    if (queue && queue.length > 0 && !socket.destroyed) {
      const req = queue.shift();
      if (queue.length === 0) delete this.requests[name];
      this.reuseSocket(socket, req);
      req.onSocket(socket);
      return;
    }
    const list = this.sockets[name];
    const i = list ? list.indexOf(socket) : -1;
    const freeList = this.freeSockets[name] || [];
    const keep = this.keepAlive && !socket.destroyed && freeList.length < this.maxFreeSockets && this.keepSocketAlive(socket);
    if (!keep) {
      socket.destroy();
      return;
    }
    if (i !== -1) {
      list.splice(i, 1);
      if (list.length === 0) delete this.sockets[name];
    }
    freeList.push(socket);
    this.freeSockets[name] = freeList;
    socket.once('error', freeSocketError);
  }

  destroy() {
    for (const table of [this.freeSockets, this.sockets]) {
      for (const name of Object.keys(table)) {
        for (const socket of table[name].slice()) socket.destroy();
      }
    }
  }
}
Agent.defaultMaxSockets = Infinity;

function freeSocketError() {}

const globalAgent = new Agent({ keepAlive: true, scheduling: 'lifo', timeout: 5000 });

// --- ClientRequest ----------------------------------------------------------------------------------------

const kNoBodyMethods = new Set(['GET', 'HEAD', 'DELETE', 'OPTIONS', 'TRACE', 'CONNECT']);

function urlToOptions(url) {
  return {
    protocol: url.protocol,
    hostname: url.hostname.startsWith('[') ? url.hostname.slice(1, -1) : url.hostname,
    hash: url.hash,
    search: url.search,
    pathname: url.pathname,
    path: `${url.pathname || ''}${url.search || ''}`,
    href: url.href,
    port: url.port !== '' ? Number(url.port) : undefined,
    auth: url.username || url.password ? `${decodeURIComponent(url.username)}:${decodeURIComponent(url.password)}` : undefined,
  };
}

class ClientRequest extends stream.Writable {
  constructor(input, options, cb, defaults) {
    super({ decodeStrings: false, autoDestroy: false, emitClose: false });
    if (typeof input === 'string') {
      input = urlToOptions(new URL(input));
    } else if (input instanceof URL) {
      input = urlToOptions(input);
    } else {
      cb = options;
      options = input;
      input = null;
    }
    if (typeof options === 'function') {
      cb = options;
      options = input || {};
    } else {
      options = Object.assign({}, input || {}, options || {});
    }
    defaults = defaults || { protocol: 'http:', defaultPort: 80, agent: globalAgent, createConnection: null };
    let agent = options.agent;
    const defaultAgent = options._defaultAgent || defaults.agent;
    if (agent === false) agent = new defaultAgent.constructor();
    else if (agent === null || agent === undefined) {
      agent = typeof options.createConnection === 'function' ? null : defaultAgent;
    }
    this.agent = agent;
    const protocol = options.protocol || (agent && agent.protocol) || defaults.protocol;
    const expected = (agent && agent.protocol) || defaults.protocol;
    if (protocol !== expected) {
      throw namedError(TypeError, 'ERR_INVALID_PROTOCOL', `Protocol "${protocol}" not supported. Expected "${expected}"`);
    }
    const defaultPort = options.defaultPort || (agent && agent.defaultPort) || defaults.defaultPort;
    const port = options.port || defaultPort;
    const host = options.hostname || options.host || 'localhost';
    const method = (options.method || 'GET').toUpperCase();
    if (!kTokenRe.test(method)) throw invalidArgType('options.method', 'a valid HTTP token', options.method);
    const path = options.path || '/';
    if (/[\u0000-\u0020]/.test(path)) {
      throw namedError(TypeError, 'ERR_UNESCAPED_CHARACTERS', 'Request path contains unescaped characters');
    }
    this.method = method;
    this.path = path;
    this.host = host;
    this.protocol = protocol;
    this.reusedSocket = false;
    this.socket = null;
    this.res = null;
    this.aborted = false;
    this.timeoutCb = null;
    this.upgradeOrConnect = false;
    this.maxHeadersCount = null;
    this._headers = new Map();
    this._headerSent = false;
    this._chunked = false;
    this._keepAlive = !!(agent && agent.keepAlive);
    this._closed = false;
    this._pendingHead = null;
    this._options = options;
    this._agentOptions = { ...options, host, port, servername: options.servername };
    if (cb) this.once('response', cb);

    const headers = options.headers;
    if (Array.isArray(headers)) {
      for (let i = 0; i + 1 < headers.length; i += 2) this.appendHeader(headers[i], headers[i + 1]);
    } else if (headers) {
      for (const name of Object.keys(headers)) this.setHeader(name, headers[name]);
    }
    if (options.setHost !== false && !this.hasHeader('host')) {
      let hostHeader = host.includes(':') && !host.startsWith('[') ? `[${host}]` : host;
      if (Number(port) !== Number(defaultPort)) hostHeader += `:${port}`;
      this.setHeader('Host', hostHeader);
    }
    if (options.auth && !this.hasHeader('authorization')) {
      this.setHeader('Authorization', `Basic ${Buffer.from(options.auth).toString('base64')}`);
    }
    if (options.timeout !== undefined) this.setTimeout(options.timeout);
    if (options.signal) {
      const signal = options.signal;
      const onAbort = () => this.destroy(abortError(signal));
      if (signal.aborted) process.nextTick(onAbort);
      else {
        signal.addEventListener('abort', onAbort, { once: true });
        this.once('close', () => signal.removeEventListener('abort', onAbort));
      }
    }

    const connect = () => {
      if (this.destroyed) return;
      if (agent) {
        agent.addRequest(this, this._agentOptions);
      } else {
        const createConnection = options.createConnection || defaults.createConnection || net.createConnection;
        const socket = createConnection({ ...this._agentOptions, path: options.socketPath }, (err, s) => {
          if (err) this.destroy(err);
          void s;
        });
        if (socket) this.onSocket(socket);
      }
    };
    if (options.lookup === undefined) process.nextTick(connect);
    else {
      this._agentOptions.lookup = options.lookup;
      process.nextTick(connect);
    }
  }

  get connection() {
    return this.socket;
  }

  get headersSent() {
    return this._headerSent;
  }

  get finished() {
    return this.writableEnded;
  }

  setHeader(name, value) {
    if (this._headerSent) {
      throw namedError(Error, 'ERR_HTTP_HEADERS_SENT', 'Cannot set headers after they are sent to the client');
    }
    validateHeader(name, value);
    this._headers.set(name.toLowerCase(), [name, value]);
    return this;
  }

  appendHeader(name, value) {
    validateHeader(name, value);
    const key = name.toLowerCase();
    const had = this._headers.get(key);
    if (had) {
      const list = Array.isArray(had[1]) ? had[1] : [had[1]];
      had[1] = list.concat(value);
    } else {
      this._headers.set(key, [name, value]);
    }
    return this;
  }

  getHeader(name) {
    const e = this._headers.get(`${name}`.toLowerCase());
    return e ? e[1] : undefined;
  }

  hasHeader(name) {
    return this._headers.has(`${name}`.toLowerCase());
  }

  removeHeader(name) {
    if (this._headerSent) {
      throw namedError(Error, 'ERR_HTTP_HEADERS_SENT', 'Cannot remove headers after they are sent to the client');
    }
    this._headers.delete(`${name}`.toLowerCase());
  }

  getHeaders() {
    const out = { __proto__: null };
    for (const [key, [, value]] of this._headers) out[key] = value;
    return out;
  }

  getHeaderNames() {
    return [...this._headers.keys()];
  }

  getRawHeaderNames() {
    return [...this._headers.values()].map(([name]) => name);
  }

  _head(bodyLength) {
    if (!this.hasHeader('connection')) {
      this._keepAlive = !!(this.agent && this.agent.keepAlive);
      this.setHeader('Connection', this._keepAlive ? 'keep-alive' : 'close');
    } else {
      this._keepAlive = /keep-alive/i.test(String(this.getHeader('connection')));
    }
    if (!this.hasHeader('content-length') && !this.hasHeader('transfer-encoding')) {
      if (bodyLength !== null) {
        if (bodyLength > 0 || !kNoBodyMethods.has(this.method)) this.setHeader('Content-Length', bodyLength);
      } else if (!kNoBodyMethods.has(this.method) || true) {
        this._chunked = true;
        this.setHeader('Transfer-Encoding', 'chunked');
      }
    } else if (/chunked/i.test(String(this.getHeader('transfer-encoding') || ''))) {
      this._chunked = true;
    }
    let head = `${this.method} ${this.path} HTTP/1.1\r\n`;
    for (const [name, value] of this._headers.values()) {
      if (Array.isArray(value)) for (const v of value) head += `${name}: ${v}\r\n`;
      else head += `${name}: ${value}\r\n`;
    }
    this._headerSent = true;
    return `${head}\r\n`;
  }

  flushHeaders() {
    if (this._headerSent) return;
    this._pendingHead = this._head(null);
    this._sendHead();
  }

  _sendHead() {
    if (this._pendingHead !== null && this.socket !== null) {
      this.socket.write(this._pendingHead, 'latin1');
      this._pendingHead = null;
    }
  }

  _write(chunk, encoding, cb) {
    const data = typeof chunk === 'string' ? Buffer.from(chunk, encoding) : chunk;
    if (!this._headerSent) this._pendingHead = this._head(this._ending ? data.length : null);
    this._whenSocket(() => {
      this._sendHead();
      if (data.length === 0) {
        cb();
        return;
      }
      if (this._chunked) {
        this.socket.write(`${data.length.toString(16)}\r\n`, 'latin1');
        this.socket.write(data);
        this.socket.write('\r\n', 'latin1', () => cb());
      } else {
        this.socket.write(data, () => cb());
      }
    }, cb);
  }

  _final(cb) {
    if (!this._headerSent) this._pendingHead = this._head(0);
    this._whenSocket(() => {
      this._sendHead();
      if (this._chunked) this.socket.write('0\r\n\r\n', 'latin1');
      cb();
    }, cb);
  }

  end(chunk, encoding, cb) {
    if (typeof chunk === 'function') {
      cb = chunk;
      chunk = undefined;
    } else if (typeof encoding === 'function') {
      cb = encoding;
      encoding = undefined;
    }
    if (!this._headerSent && chunk !== undefined && chunk !== null && !this.writableEnded) {
      // The whole body is known: it goes with a Content-Length.
      this._ending = true;
    }
    return super.end(chunk, encoding, cb);
  }

  _whenSocket(fn, cb) {
    if (this.socket !== null) {
      fn();
      return;
    }
    this.once('_socket', fn);
    void cb;
  }

  onSocket(socket) {
    process.nextTick(() => this._attachSocket(socket));
  }

  _attachSocket(socket) {
    if (this.destroyed) {
      this._releaseSocket(socket, false);
      return;
    }
    this.socket = socket;
    socket._httpMessage = this;
    const parser = new ResponseParser({
      onHeaders: (info) => this._onHeaders(info),
      onBody: (chunk) => {
        if (this.res !== null && !this.res.push(chunk)) socket.pause();
      },
      onComplete: () => this._onComplete(),
      onUpgrade: (head) => this._onUpgrade(head),
    });
    parser.noBody = this.method === 'HEAD';
    this._parser = parser;
    const onData = (chunk) => {
      try {
        parser.feed(chunk);
      } catch (err) {
        this._detach();
        socket.destroy();
        this._fail(err);
      }
    };
    const onEnd = () => {
      if (!parser.end() && !this._completed) {
        if (this.res !== null) this._abortResponse();
        else this._fail(hangUp());
      }
    };
    const onError = (err) => {
      if (this.res !== null && !this._completed) this._abortResponse(err);
      else if (this.res === null) this._fail(err);
    };
    const onClose = () => {
      if (!this._completed) {
        if (this.res !== null) this._abortResponse();
        else this._fail(hangUp());
      }
      this._emitClose();
    };
    const onTimeout = () => this.emit('timeout');
    socket.on('data', onData);
    socket.on('end', onEnd);
    socket.on('error', onError);
    socket.on('close', onClose);
    socket.on('timeout', onTimeout);
    this._detach = () => {
      socket.removeListener('data', onData);
      socket.removeListener('end', onEnd);
      socket.removeListener('error', onError);
      socket.removeListener('close', onClose);
      socket.removeListener('timeout', onTimeout);
      this._detach = () => {};
    };
    if (this._timeoutMs !== undefined) socket.setTimeout(this._timeoutMs);
    if (socket.isPaused()) socket.resume();
    this.emit('socket', socket);
    this.emit('_socket');
  }

  _onHeaders(info) {
    const socket = this.socket;
    const res = new IncomingMessage(socket);
    res.httpVersionMajor = info.versionMajor;
    res.httpVersionMinor = info.versionMinor;
    res.httpVersion = `${info.versionMajor}.${info.versionMinor}`;
    res.statusCode = info.statusCode;
    res.statusMessage = info.statusMessage;
    res.rawHeaders = info.rawHeaders;
    res.req = this;
    const upgrade = (info.statusCode === 101 && this.hasHeader('upgrade')) ||
                    (this.method === 'CONNECT' && info.statusCode >= 200 && info.statusCode < 300);
    if (upgrade) {
      this._upgradeRes = res;
      return 'upgrade';
    }
    if (info.statusCode >= 100 && info.statusCode < 200) {
      if (info.statusCode === 100) this.emit('continue');
      this.emit('information', {
        statusCode: info.statusCode, statusMessage: info.statusMessage, httpVersion: res.httpVersion,
        httpVersionMajor: info.versionMajor, httpVersionMinor: info.versionMinor,
        headers: res.headers, rawHeaders: info.rawHeaders,
      });
      return undefined;
    }
    this._resKeepAlive = info.shouldKeepAlive;
    this.res = res;
    res.once('end', () => {
      if (this._completed) this._emitClose();
    });
    if (!this.emit('response', res)) res._dump();
    return undefined;
  }

  _onUpgrade(head) {
    const socket = this.socket;
    const res = this._upgradeRes;
    this._completed = true;
    this._detach();
    this.upgradeOrConnect = true;
    const event = this.method === 'CONNECT' ? 'connect' : 'upgrade';
    if (this.listenerCount(event) > 0) {
      socket._httpMessage = null;
      this.emit(event, res, socket, head);
      this._emitClose();
    } else {
      socket.destroy();
    }
  }

  _onComplete() {
    this._completed = true;
    const res = this.res;
    const socket = this.socket;
    res.complete = true;
    res.push(null);
    const reuse = this._keepAlive && this._resKeepAlive && this.agent && this.agent.keepAlive;
    this._detach();
    const release = () => this._releaseSocket(socket, reuse);
    if (this.writableFinished) process.nextTick(release);
    else this.once('finish', release);
  }

  _releaseSocket(socket, reuse) {
    socket._httpMessage = null;
    if (reuse && !socket.destroyed) {
      if (socket.isPaused()) socket.resume();
      this.agent.emit('free', socket, this._agentOptions);
    } else if (this.agent) {
      socket.destroy();
    } else {
      socket.end();
    }
    if (this.res === null || this.res.readableEnded) this._emitClose();
  }

  _abortResponse(err) {
    const res = this.res;
    if (res.complete) return;
    this._completed = true;
    res.aborted = true;
    res.emit('aborted');
    const e = err || Object.assign(new Error('aborted'), { code: 'ECONNRESET' });
    res.destroy(e);
    this._emitClose();
  }

  _fail(err) {
    if (this._failed) return;
    this._failed = true;
    this._completed = true;
    if (!this.destroyed || this.listenerCount('error') > 0) this.emit('error', err);
    this._emitClose();
  }

  _emitClose() {
    if (this._closed) return;
    this._closed = true;
    process.nextTick(() => this.emit('close'));
  }

  setTimeout(ms, cb) {
    if (cb) this.once('timeout', cb);
    this._timeoutMs = ms;
    if (this.socket !== null) this.socket.setTimeout(ms);
    return this;
  }

  setNoDelay(noDelay) {
    this._whenSocket(() => this.socket.setNoDelay(noDelay));
  }

  setSocketKeepAlive(enable, delay) {
    this._whenSocket(() => this.socket.setKeepAlive(enable, delay));
  }

  abort() {
    if (this.aborted) return;
    this.aborted = true;
    process.nextTick(() => this.emit('abort'));
    this.destroy();
  }

  _destroy(err, cb) {
    const socket = this.socket;
    if (this.res !== null && !this._completed) {
      this._abortResponse();
    } else if (this.res === null && !this._completed) {
      this._completed = true;
      const e = err || hangUp();
      process.nextTick(() => {
        if (!this._failed) {
          this._failed = true;
          this.emit('error', e);
        }
        this._emitClose();
      });
    }
    if (socket !== null && !socket.destroyed) {
      if (this._detach) this._detach();
      socket.destroy();
    }
    cb();
  }
}

IncomingMessage.prototype._dump = function dump() {
  if (this._dumped) return;
  this._dumped = true;
  this.removeAllListeners('data');
  this.resume();
};

function validateHeader(name, value) {
  if (typeof name !== 'string' || !name || !kTokenRe.test(name)) {
    throw namedError(TypeError, 'ERR_INVALID_HTTP_TOKEN', `Header name must be a valid HTTP token ["${name}"]`);
  }
  if (value === undefined) {
    throw namedError(TypeError, 'ERR_HTTP_INVALID_HEADER_VALUE', `Invalid value "${value}" for header "${name}"`);
  }
  const values = Array.isArray(value) ? value : [value];
  for (const v of values) {
    if (kInvalidValueRe.test(String(v))) {
      throw namedError(TypeError, 'ERR_INVALID_CHAR', `Invalid character in header content ["${name}"]`);
    }
  }
}

function abortError(signal) {
  const err = new Error('The operation was aborted');
  err.code = 'ABORT_ERR';
  err.name = 'AbortError';
  if (signal && signal.reason !== undefined) err.cause = signal.reason;
  return err;
}

function request(url, options, cb) {
  return new ClientRequest(url, options, cb);
}

function get(url, options, cb) {
  const req = request(url, options, cb);
  req.end();
  return req;
}

module.exports = {
  Agent, ClientRequest, IncomingMessage, ResponseParser, globalAgent, request, get, urlToOptions, validateHeader,
};
