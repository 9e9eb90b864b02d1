'use strict';
// The "http" module: Node's http interface with whole bodies in both directions. Servers run on the HTTP
// server ops: the native side reads each request whole and JavaScript answers it whole, by request id, when
// `end` is called. The client functions go through the global fetch with redirects left to the caller.

const {
  op_http_listen,
  op_http_accept,
  op_http_respond,
  op_http_configure,
  op_http_close,
  op_http_upgrades,
  op_sock_adopt,
  op_http_read_body,
  op_http_release_body,
  op_http_watch,
  op_http_destroy,
  op_http_socket_info,
  op_http_write_head,
  op_http_write,
  op_http_drain,
} = internal.ops;

const EventEmitter = require('events');
const stream = require('stream');
const { Buffer } = require('buffer');

const { Stream } = stream;

const STATUS_CODES = {
  100: 'Continue',
  101: 'Switching Protocols',
  200: 'OK',
  201: 'Created',
  202: 'Accepted',
  204: 'No Content',
  206: 'Partial Content',
  301: 'Moved Permanently',
  302: 'Found',
  303: 'See Other',
  304: 'Not Modified',
  307: 'Temporary Redirect',
  308: 'Permanent Redirect',
  400: 'Bad Request',
  401: 'Unauthorized',
  403: 'Forbidden',
  404: 'Not Found',
  405: 'Method Not Allowed',
  409: 'Conflict',
  410: 'Gone',
  413: 'Payload Too Large',
  415: 'Unsupported Media Type',
  418: "I'm a Teapot",
  422: 'Unprocessable Entity',
  429: 'Too Many Requests',
  500: 'Internal Server Error',
  501: 'Not Implemented',
  502: 'Bad Gateway',
  503: 'Service Unavailable',
  504: 'Gateway Timeout',
};

const METHODS = ['DELETE', 'GET', 'HEAD', 'OPTIONS', 'PATCH', 'POST', 'PUT'];

const kDigits = /^[0-9]+$/;
const kEmpty = new Uint8Array(0);

function invalidStatusCode(code) {
  return internal.errors.codeError(RangeError, 'ERR_HTTP_INVALID_STATUS_CODE', `Invalid status code: ${code}`);
}

// Node's rule: a numeric string is taken, anything whose integer part falls outside 100..999 is refused.
function checkStatusCode(code) {
  const n = code | 0;
  if (n < 100 || n > 999) throw invalidStatusCode(code);
  return n;
}

function serverNotRunning() {
  return internal.errors.codeError(Error, 'ERR_SERVER_NOT_RUNNING', 'Server is not running.');
}

// A header object whose keys come from the network: "__proto__" must become a key, not a prototype.
function defineHeader(target, name, value) {
  Object.defineProperty(target, name, { value, writable: true, enumerable: true, configurable: true });
}

function toChunk(chunk, encoding) {
  if (typeof chunk === 'string') return Buffer.from(chunk, typeof encoding === 'string' ? encoding : 'utf8');
  return Buffer.from(chunk);
}

// --- The connection behind a request ----------------------------------------------------------------

// What req.socket, req.connection and res.socket are for a connection of the native server: a net.Socket-like
// object with its addresses, state flags, setTimeout and destroy. One per connection, made on first use and
// shared by the requests that connection carries.
class Socket extends EventEmitter {
  constructor(server, conn, head) {
    super();
    this.server = server;
    this._conn = conn;
    this._info = null;
    this.remoteAddress = head.remoteAddress;
    this.remotePort = head.remotePort;
    this.remoteFamily = head.remoteAddress.includes(':') ? 'IPv6' : 'IPv4';
    this.readable = true;
    this.writable = true;
    this.destroyed = false;
    this.connecting = false;
    this.pending = false;
    this.bytesRead = 0;
    this.bytesWritten = 0;
    this.timeout = undefined;
    this._timer = null;
    this.encrypted = undefined;
    this.allowHalfOpen = true;
    watchConnection(server, conn);
  }

  get _local() {
    if (this._info === null) this._info = (!this.destroyed && op_http_socket_info(this._conn)) || {};
    return this._info;
  }

  get localAddress() {
    return this._local.localAddress;
  }

  get localPort() {
    return this._local.localPort;
  }

  get localFamily() {
    return this._local.family;
  }

  get readyState() {
    return this.destroyed ? 'closed' : 'open';
  }

  get writableLength() {
    return this.destroyed ? 0 : (op_http_socket_info(this._conn) || { bufferSize: 0 }).bufferSize;
  }

  get bufferSize() {
    return this.writableLength;
  }

  address() {
    const info = this._local;
    return info.localAddress === undefined ? {} : { address: info.localAddress, family: info.family, port: info.localPort };
  }

  setTimeout(msecs, callback) {
    if (this._timer !== null) {
      clearTimeout(this._timer);
      this._timer = null;
    }
    this.timeout = msecs;
    if (typeof callback === 'function') {
      if (msecs === 0) this.removeListener('timeout', callback);
      else this.once('timeout', callback);
    }
    if (msecs > 0 && !this.destroyed) {
      this._timer = setTimeout(() => {
        this._timer = null;
        this.emit('timeout');
      }, msecs);
      this._timer.unref();
    }
    return this;
  }

  setNoDelay() {
    return this;
  }

  setKeepAlive() {
    return this;
  }

  ref() {
    return this;
  }

  unref() {
    return this;
  }

  pause() {
    return this;
  }

  resume() {
    return this;
  }

  end() {
    this.destroySoon();
    return this;
  }

  destroySoon() {
    this.destroy();
  }

  destroy(err) {
    if (this.destroyed) return this;
    op_http_destroy(this._conn);
    if (err) process.nextTick(() => this.emit('error', err));
    return this;
  }

  _closed() {
    if (this.destroyed) return;
    this.destroyed = true;
    this.readable = false;
    this.writable = false;
    if (this._timer !== null) clearTimeout(this._timer);
    this._timer = null;
    this.emit('close', false);
  }
}

// The requests of each connection that want to hear when it closes, and its socket object once made. One
// native watch per connection, started on first need.
function watchConnection(server, conn) {
  let entry = server._watched.get(conn);
  if (entry === undefined) {
    entry = { socket: null, requests: [] };
    server._watched.set(conn, entry);
    op_http_watch(conn).then(() => connectionClosed(server, conn));
  }
  return entry;
}

function connectionClosed(server, conn) {
  const entry = server._watched.get(conn);
  server._watched.delete(conn);
  if (entry === undefined) return;
  // As in Node: the request learns of the abort first, then the response and the socket close, then the
  // request fails with ECONNRESET "aborted".
  const aborted = [];
  for (const req of entry.requests) {
    if (!req.complete) {
      req.aborted = true;
      req.emit('aborted');
      aborted.push(req);
    }
    const res = req._res;
    if (res !== null && !res._closed) {
      res._closed = true;
      res.destroyed = true;
      res.emit('close');
    }
  }
  if (entry.socket !== null) entry.socket._closed();
  for (const req of aborted) {
    op_http_release_body(req._id);
    if (!req.destroyed) req.destroy(connReset());
  }
}

function connReset() {
  const err = new Error('aborted');
  err.code = 'ECONNRESET';
  return err;
}

function socketOf(message) {
  const server = message._server;
  const entry = watchConnection(server, message._conn);
  if (entry.socket === null) entry.socket = new Socket(server, message._conn, message._head);
  return entry.socket;
}

// Tells the request and its response when their connection closes before they are done.
function watchRequest(req) {
  if (req._watching) return;
  req._watching = true;
  watchConnection(req._server, req._conn).requests.push(req);
}

// --- IncomingMessage --------------------------------------------------------------------------------

// A Readable whose stream state is made on first use: most requests are answered without their stream
// ever being touched, and the state is the larger part of a request's cost.
function IncomingMessage(head, body, server) {
  Stream.call(this);
  this._head = head;
  this._server = server;
  this._conn = head.conn;
  this._id = head.id;
  this.method = head.method;
  this.url = head.url;
  this.httpVersion = head.httpVersion;
  if (head.httpVersion === '1.0') this.httpVersionMinor = 0;
  if (head.stream === true) {
    this.complete = false;
    this._streaming = true;
    if (body.length > 0) this.push(body);
    watchRequest(this);
  } else if (body.length > 0) {
    // A whole request: its body is handed over when the stream is first read.
    this._body = body;
  }
}

function defineOwnState(self, state) {
  Object.defineProperty(self, '_readableState', { value: state, writable: true, configurable: true, enumerable: true });
}

class IncomingMessageBase extends stream.Readable {

  _takeHeaders() {
    const headers = {};
    const rawHeaders = [];
    let list = this._head.headers;
    const max = this._server === null ? 2000 : (this._server.maxHeadersCount ?? 2000);
    if (max > 0 && list.length > max) list = list.slice(0, max);
    for (const [name, value] of list) {
      rawHeaders.push(name, value);
      if (Object.prototype.hasOwnProperty.call(headers, name)) {
        headers[name] += (name === 'cookie' ? '; ' : ', ') + value;
      } else {
        defineHeader(headers, name, value);
      }
    }
    this._headers = headers;
    this._rawHeaders = rawHeaders;
  }

  get headers() {
    if (this._headers === null) this._takeHeaders();
    return this._headers;
  }

  set headers(value) {
    this._headers = value;
  }

  get rawHeaders() {
    if (this._rawHeaders === null) this._takeHeaders();
    return this._rawHeaders;
  }

  set rawHeaders(value) {
    this._rawHeaders = value;
  }

  get headersDistinct() {
    const out = { __proto__: null };
    const raw = this.rawHeaders;
    for (let i = 0; i < raw.length; i += 2) {
      const name = raw[i];
      (out[name] || (out[name] = [])).push(raw[i + 1]);
    }
    return out;
  }

  get socket() {
    if (this._socket === null && this._server !== null) this._socket = socketOf(this);
    return this._socket;
  }

  set socket(value) {
    this._socket = value;
  }

  get connection() {
    return this.socket;
  }

  set connection(value) {
    this._socket = value;
  }

  read(n) {
    this._consuming = true;
    return super.read(n);
  }

  _read() {
    if (!this._streaming) {
      const whole = this._body;
      if (whole !== null) {
        this._body = null;
        this.push(whole);
      }
      this.push(null);
      return;
    }
    if (this._reading) return;
    this._reading = true;
    op_http_read_body(this._id).then((bytes) => {
      this._reading = false;
      if (this.destroyed) {
        if (bytes !== null) op_http_release_body(this._id);
        return;
      }
      if (bytes === null) {
        this._streaming = false;
        this.complete = true;
        this.push(null);
        return;
      }
      this.push(internal.asBuffer(bytes));
    }, () => {
      // Cut short: the connection's close tells the request ('aborted', then the error).
      this._reading = false;
      this._streaming = false;
      watchRequest(this);
    });
  }

  // The rest of a body nobody reads is dropped once the response has gone, as in Node.
  _dump() {
    if (this._dumped || this.destroyed) return;
    this._dumped = true;
    if (this._streaming && !this._reading) {
      this._streaming = false;
      op_http_release_body(this._id);
      this.complete = true;
      this.push(null);
    }
    this.removeAllListeners('data');
    this.resume();
  }

  setTimeout(msecs, callback) {
    const socket = this.socket;
    if (socket) socket.setTimeout(msecs, callback);
    return this;
  }

  _destroy(err, cb) {
    if (this._streaming && !this._reading) {
      this._streaming = false;
      op_http_release_body(this._id);
    }
    if (!this.complete) {
      this.aborted = true;
      // A request destroyed before its body arrived takes its connection with it, as in Node.
      if (this._server !== null && err !== null && err !== undefined && err.code !== 'ECONNRESET') op_http_destroy(this._conn);
    }
    cb(err);
  }
}

let clientModule = null;
function validateHeader(name, value) {
  if (clientModule === null) clientModule = internal.require('_http_client');
  clientModule.validateHeader(name, value);
}

IncomingMessage.prototype = IncomingMessageBase.prototype;
Object.defineProperty(IncomingMessage.prototype, 'constructor', {
  value: IncomingMessage, writable: true, configurable: true, enumerable: false,
});
Object.setPrototypeOf(IncomingMessage, stream.Readable);
Object.defineProperty(IncomingMessage.prototype, '_readableState', {
  get() {
    const state = new stream.Readable.ReadableState(undefined, this, false);
    defineOwnState(this, state);
    return state;
  },
  set(state) {
    defineOwnState(this, state);
  },
  configurable: true,
});
// Per-request fields start from these shared defaults.
Object.assign(IncomingMessage.prototype, {
  _res: null, _socket: null, _headers: null, _rawHeaders: null, _watching: false, _consuming: false,
  _dumped: false, _reading: false, _streaming: false, _body: null, complete: true, aborted: false,
  upgrade: false, statusCode: null, statusMessage: null, httpVersionMajor: 1, httpVersionMinor: 1,
});
for (const [name, make] of [['rawTrailers', () => []], ['trailers', () => ({})]]) {
  Object.defineProperty(IncomingMessage.prototype, name, {
    get() {
      const value = make();
      Object.defineProperty(this, name, { value, writable: true, configurable: true, enumerable: true });
      return value;
    },
    set(value) {
      Object.defineProperty(this, name, { value, writable: true, configurable: true, enumerable: true });
    },
    configurable: true,
  });
}

// --- ServerResponse ---------------------------------------------------------------------------------

const kNoHeaders = [];

function headerPairs(res) {
  const pairs = [];
  const add = (name, value) => {
    if (Array.isArray(value)) {
      for (const v of value) pairs.push([name, String(v)]);
    } else {
      pairs.push([name, String(value)]);
    }
  };
  for (const [name, value] of res._headers.values()) add(name, value);
  const extra = res._headList;
  for (let i = 0; i + 1 < extra.length; i += 2) add(extra[i], extra[i + 1]);
  return pairs;
}

function headersSentError() {
  return internal.errors.codeError(Error, 'ERR_HTTP_HEADERS_SENT', 'Cannot set headers after they are sent to the client');
}

class ServerResponse extends Stream {
  constructor(req) {
    super();
    this._id = req._id;
    this.req = req;
    this._headers = new Map();
    req._res = this;
  }

  get headersSent() {
    return this._headerSent;
  }

  get socket() {
    return this.req.socket;
  }

  get connection() {
    return this.req.socket;
  }

  get writableHighWaterMark() {
    return 16384;
  }

  get writableLength() {
    return 0;
  }

  get writableObjectMode() {
    return false;
  }

  get writableCorked() {
    return this._corked;
  }

  get writableNeedDrain() {
    return this._needDrain;
  }

  setHeader(name, value) {
    if (this._headerSent) throw headersSentError();
    validateHeader(name, value);
    this._headers.set(name.toLowerCase(), [name, value]);
    return this;
  }

  appendHeader(name, value) {
    if (this._headerSent) throw headersSentError();
    validateHeader(name, value);
    const key = name.toLowerCase();
    const had = this._headers.get(key);
    if (had) {
      had[1] = (Array.isArray(had[1]) ? had[1] : [had[1]]).concat(value);
    } else {
      this._headers.set(key, [name, value]);
    }
    return this;
  }

  getHeader(name) {
    const entry = this._headers.get(String(name).toLowerCase());
    return entry === undefined ? undefined : entry[1];
  }

  getHeaders() {
    const out = { __proto__: null };
    for (const [key, entry] of this._headers) out[key] = entry[1];
    return out;
  }

  getHeaderNames() {
    return [...this._headers.keys()];
  }

  getRawHeaderNames() {
    return [...this._headers.values()].map((entry) => entry[0]);
  }

  hasHeader(name) {
    return this._headers.has(String(name).toLowerCase());
  }

  removeHeader(name) {
    if (this._headerSent) throw headersSentError();
    this._headers.delete(String(name).toLowerCase());
  }

  writeHead(status, message, headers) {
    if (this._headerSent) throw headersSentError();
    if (typeof message !== 'string') {
      headers = message;
      message = undefined;
    }
    this.statusCode = checkStatusCode(status);
    if (message) this.statusMessage = message;
    if (Array.isArray(headers)) {
      if (this._headers.size === 0 && headers.length % 2 === 0 && !Array.isArray(headers[0])) {
        for (let i = 0; i < headers.length; i += 2) validateHeader(headers[i], headers[i + 1]);
        this._headList = headers;
      } else if (Array.isArray(headers[0])) {
        for (const [k, v] of headers) this.setHeader(k, v);
      } else {
        for (let i = 0; i + 1 < headers.length; i += 2) this.setHeader(headers[i], headers[i + 1]);
      }
    } else if (headers !== null && typeof headers === 'object') {
      const keys = Object.keys(headers);
      if (this._headers.size === 0) {
        const list = [];
        for (const key of keys) {
          const v = headers[key];
          if (v === undefined) continue;
          validateHeader(key, v);
          list.push(key, v);
        }
        this._headList = list;
      } else {
        for (const key of keys) if (headers[key] !== undefined) this.setHeader(key, headers[key]);
      }
    }
    this._headerSent = true;
    return this;
  }

  // As in Node, a response that starts without writeHead goes through it, so wrappers of writeHead see it.
  _implicitHeader() {
    this.writeHead(this.statusCode);
  }

  _startWire() {
    this._wireStarted = true;
    const status = checkStatusCode(this.statusCode);
    const queued = op_http_write_head(this._id, status, this.statusMessage || '', headerPairs(this));
    this.chunkedEncoding = !this.hasHeader('content-length');
    return queued;
  }

  flushHeaders() {
    if (!this._headerSent) this._implicitHeader();
    if (!this._wireStarted) this._startWire();
  }

  write(chunk, encoding, callback) {
    if (typeof encoding === 'function') {
      callback = encoding;
      encoding = undefined;
    }
    if (this.writableEnded) {
      const err = internal.errors.codeError(Error, 'ERR_STREAM_WRITE_AFTER_END', 'write after end');
      process.nextTick(() => {
        if (typeof callback === 'function') callback(err);
        this.emit('error', err);
      });
      return false;
    }
    if (chunk === null) {
      throw internal.errors.codeError(TypeError, 'ERR_STREAM_NULL_VALUES', 'May not write null values to stream');
    }
    if (typeof chunk !== 'string' && !(chunk instanceof Uint8Array)) {
      throw internal.errors.invalidArgType('chunk', 'of type string or an instance of Buffer or Uint8Array', chunk);
    }
    if (!this._headerSent) this._implicitHeader();
    const bytes = toChunk(chunk, encoding);
    if (typeof callback === 'function') process.nextTick(callback);
    // Writes of one tick go out together (a response written and ended at once goes out whole).
    if (this._out === null) {
      this._out = [bytes];
      if (this._corked === 0) process.nextTick(flushResponse, this);
    } else {
      this._out.push(bytes);
    }
    this._outBytes += bytes.length;
    // As in Node, a tick's writes past the high-water mark make write() return false; 'drain' follows once
    // the connection has taken them.
    if (this._outBytes >= 16384) {
      if (this._corked === 0) this._flush();
      this._waitDrain();
      return false;
    }
    return !this._needDrain;
  }

  _flush() {
    const out = this._out;
    if (out === null || this.writableEnded) return 0;
    this._out = null;
    this._outBytes = 0;
    if (!this._wireStarted) this._startWire();
    const data = out.length === 1 ? out[0] : Buffer.concat(out);
    return data.length === 0 ? 0 : op_http_write(this._id, data, false);
  }

  _waitDrain() {
    if (this._needDrain) return;
    this._needDrain = true;
    op_http_drain(this._id).then(() => {
      this._needDrain = false;
      if (!this.destroyed) this.emit('drain');
    });
  }

  cork() {
    this._corked++;
  }

  uncork() {
    if (this._corked === 0) return;
    if (--this._corked === 0 && this._out !== null) process.nextTick(flushResponse, this);
  }

  end(chunk, encoding, callback) {
    if (typeof chunk === 'function') {
      callback = chunk;
      chunk = undefined;
      encoding = undefined;
    } else if (typeof encoding === 'function') {
      callback = encoding;
      encoding = undefined;
    }
    if (this.writableEnded) {
      if (typeof callback === 'function') {
        const err = internal.errors.codeError(Error, 'ERR_STREAM_ALREADY_FINISHED',
          'Cannot call end after a stream was finished');
        process.nextTick(callback, err);
      }
      return this;
    }
    if (chunk !== null && chunk !== undefined && typeof chunk !== 'string' && !(chunk instanceof Uint8Array)) {
      throw internal.errors.invalidArgType('chunk', 'of type string or an instance of Buffer or Uint8Array', chunk);
    }
    if (!this._headerSent) this._implicitHeader();
    const status = checkStatusCode(this.statusCode);
    let body = chunk === null || chunk === undefined ? kEmpty : toChunk(chunk, encoding);
    if (this._out !== null) {
      body = Buffer.concat(body.length === 0 ? this._out : [...this._out, body]);
      this._out = null;
      this._outBytes = 0;
    }
    this.writableEnded = true;
    this.finished = true;
    this.writable = false;
    if (this._wireStarted) {
      op_http_write(this._id, body, true);
    } else {
      this._wireStarted = true;
      op_http_respond(this._id, status, headerPairs(this), body, this.statusMessage || '');
    }
    process.nextTick(finishResponse, this, callback);
    return this;
  }

  destroy(err) {
    if (this.destroyed) return this;
    this.destroyed = true;
    if (!this.writableFinished && this.req._server !== null) op_http_destroy(this.req._conn);
    if (err) process.nextTick(() => this.emit('error', err));
    return this;
  }

  setTimeout(msecs, callback) {
    const socket = this.socket;
    if (socket) socket.setTimeout(msecs, callback);
    return this;
  }

  writeContinue(callback) {
    // The server answers "Expect: 100-continue" itself when the head arrives.
    if (typeof callback === 'function') process.nextTick(callback);
  }

  writeProcessing() {}

  addTrailers() {}

  assignSocket() {}

  detachSocket() {}
}

// Per-response fields start from these shared defaults. _headList: writeHead's own pairs when setHeader
// was never used (Node keeps those out of getHeader); _out: bytes written this tick, not yet handed over.
Object.assign(ServerResponse.prototype, {
  statusCode: 200, statusMessage: undefined, _headList: kNoHeaders, _headerSent: false, _wireStarted: false,
  _closed: false, _needDrain: false, _corked: 0, _out: null, _outBytes: 0, writable: true, destroyed: false,
  writableEnded: false, writableFinished: false, finished: false, sendDate: true, chunkedEncoding: false,
  useChunkedEncodingByDefault: true, shouldKeepAlive: true, strictContentLength: false,
});

function flushResponse(res) {
  if (res._corked === 0 && res._out !== null && res._flush() > 16384) res._waitDrain();
}

function finishResponse(res, callback) {
  res.writableFinished = true;
  res.emit('finish');
  const req = res.req;
  if (req._watching) {
    req._watching = false;
    const entry = req._server._watched.get(req._conn);
    if (entry !== undefined) {
      const i = entry.requests.indexOf(req);
      if (i >= 0) entry.requests.splice(i, 1);
    }
  }
  // Only a body still arriving, or one whose end somebody awaits, needs the dump's reading.
  if (!req._consuming && req.readableFlowing !== true &&
      (req._streaming || req.listenerCount('end') > 0 || req.listenerCount('close') > 0)) {
    req._dump();
  }
  if (!res._closed) {
    res._closed = true;
    res.emit('close');
  }
  if (typeof callback === 'function') callback();
}

// --- Server -----------------------------------------------------------------------------------------

// An upgrade or CONNECT request arrives with its connection: a net.Socket for the 'upgrade'/'connect'
// listener, with the bytes that followed the request head.
function handOver(server, head, body) {
  let info;
  try {
    info = op_sock_adopt(head.fd);
  } catch {
    return;
  }
  const net = require('net');
  const socket = new net.Socket({ handle: info });
  const req = new IncomingMessage(head, kEmpty, null);
  req.socket = socket;
  req.connection = socket;
  req.upgrade = true;
  const event = head.method === 'CONNECT' ? 'connect' : 'upgrade';
  if (server.listenerCount(event) === 0) {
    socket.destroy();
    return;
  }
  try {
    server.emit(event, req, socket, internal.asBuffer(body));
  } catch (err) {
    internal.uncaught(err, false);
  }
}

async function acceptLoop(server, rid) {
  for (;;) {
    let record;
    try {
      record = await op_http_accept(rid);
    } catch (err) {
      if (server._rid === rid) server.emit('error', err);
      return;
    }
    if (record === null || server._rid !== rid) return;
    const [head, body] = record;
    if (head.upgrade) {
      handOver(server, head, body);
      continue;
    }
    let req;
    let res;
    try {
      req = new IncomingMessage(head, internal.asBuffer(body), server);
      res = new ServerResponse(req);
    } catch (err) {
      // A request that cannot be represented is answered and reported; it never ends the process.
      op_http_respond(head.id, 500, [], kEmpty);
      server.emit('clientError', err, { remoteAddress: head.remoteAddress, remotePort: head.remotePort });
      continue;
    }
    try {
      server.emit('request', req, res);
    } catch (err) {
      if (!res.writableEnded) {
        res.statusCode = 500;
        res.end();
      }
      internal.uncaught(err, false);
    }
    // A response still to come hears when its connection closes ('close' on the response).
    if (!res.writableEnded) watchRequest(req);
  }
}

// Server limits kept natively: the property, the native name and Node's default.
const kLimits = [
  ['headersTimeout', 'headersTimeout', 60000],
  ['requestTimeout', 'requestTimeout', 300000],
  ['keepAliveTimeout', 'keepAliveTimeout', 5000],
  ['timeout', 'timeout', 0],
  ['maxRequestsPerSocket', 'maxRequestsPerSocket', 0],
];

function limitsOf(server) {
  const out = {
    maxHeaderSize: server._maxHeaderSize,
    maxBodySize: server._maxBodySize,
    requireHostHeader: server._requireHostHeader,
  };
  for (const [prop, name] of kLimits) {
    const v = server[prop];
    out[name] = typeof v === 'number' && v > 0 && Number.isFinite(v) ? v : 0;
  }
  return out;
}

function checkOptionalNumber(options, name) {
  const v = options[name];
  if (v !== undefined && typeof v !== 'number') {
    throw internal.errors.invalidArgType(`options.${name}`, 'of type number', v);
  }
  return v;
}

class Server extends EventEmitter {
  constructor(options, handler) {
    super();
    if (typeof options === 'function') {
      handler = options;
      options = {};
    } else if (options === null || options === undefined) {
      options = {};
    } else if (typeof options !== 'object') {
      throw internal.errors.invalidArgType('options', 'of type object', options);
    }
    this._rid = null;
    this._address = null;
    this._watched = new Map();  // connection number -> {socket, requests}: see watchConnection
    this.listening = false;
    this._limits = { __proto__: null };
    for (const [prop, , dflt] of kLimits) this._limits[prop] = dflt;
    const maxHeaderSize = checkOptionalNumber(options, 'maxHeaderSize');
    this._maxHeaderSize = maxHeaderSize > 0 ? maxHeaderSize : module.exports.maxHeaderSize;
    const maxBodySize = checkOptionalNumber(options, 'maxBodySize');
    // Bodies stream, so there is no limit unless the application sets one.
    this._maxBodySize = maxBodySize >= 0 ? maxBodySize : undefined;
    this._requireHostHeader = options.requireHostHeader !== false;
    for (const name of ['headersTimeout', 'requestTimeout', 'keepAliveTimeout']) {
      const v = checkOptionalNumber(options, name);
      if (v !== undefined) this._limits[name] = v;
    }
    this.maxHeadersCount = null;
    if (typeof handler === 'function') this.on('request', handler);
    this.on('newListener', (event) => {
      if (event === 'upgrade' && this._rid !== null) op_http_upgrades(this._rid, true);
    });
  }

  listen(...args) {
    if (this._rid !== null) {
      throw internal.errors.codeError(Error, 'ERR_SERVER_ALREADY_LISTEN',
        'Listen method has been called more than once without closing.');
    }
    return this._listen(args);
  }

  _listen(args) {
    let port = 0;
    let host;
    let callback;
    for (const arg of args) {
      if (typeof arg === 'function') {
        callback = arg;
      } else if (typeof arg === 'number' || (typeof arg === 'string' && kDigits.test(arg))) {
        port = Number(arg);
      } else if (typeof arg === 'string') {
        host = arg;
      } else if (arg !== null && typeof arg === 'object') {
        const p = arg.port;
        port = typeof p === 'string' && kDigits.test(p) ? Number(p) : (p || 0);
        host = arg.host;
      }
    }
    if (callback) this.once('listening', callback);
    let result;
    try {
      result = op_http_listen(port, host === undefined ? '::' : host, limitsOf(this));
    } catch (err) {
      if (host !== undefined) {
        process.nextTick(() => this.emit('error', err));
        return this;
      }
      try {
        result = op_http_listen(port, '0.0.0.0', limitsOf(this));
      } catch (err2) {
        process.nextTick(() => this.emit('error', err2));
        return this;
      }
    }
    this._rid = result.rid;
    this._address = { address: result.address, family: result.family, port: result.port };
    this.listening = true;
    if (this.listenerCount('upgrade') > 0) op_http_upgrades(result.rid, true);
    process.nextTick(() => this.emit('listening'));
    acceptLoop(this, result.rid);
    return this;
  }

  address() {
    return this._address;
  }

  close(callback) {
    if (this._rid !== null) {
      op_http_close(this._rid);
      this._rid = null;
      this.listening = false;
      process.nextTick(() => {
        this.emit('close');
        if (typeof callback === 'function') callback();
      });
    } else if (typeof callback === 'function') {
      const err = serverNotRunning();
      process.nextTick(() => callback(err));
    }
    return this;
  }

  closeAllConnections() {}

  closeIdleConnections() {}

  setTimeout(msecs, callback) {
    if (typeof msecs === 'function') {
      callback = msecs;
      msecs = undefined;
    }
    this.timeout = msecs === undefined ? 0 : msecs;
    if (typeof callback === 'function') this.on('timeout', callback);
    return this;
  }

  ref() {
    return this;
  }

  unref() {
    return this;
  }
}

for (const [prop] of kLimits) {
  Object.defineProperty(Server.prototype, prop, {
    get() {
      return this._limits[prop];
    },
    set(v) {
      this._limits[prop] = v;
      if (this._rid !== null) op_http_configure(this._rid, limitsOf(this));
    },
    enumerable: true,
    configurable: true,
  });
}

function createServer(options, handler) {
  return new Server(options, handler);
}

module.exports = {
  createServer,
  Server,
  IncomingMessage,
  ServerResponse,
  STATUS_CODES,
  METHODS,
  maxHeaderSize: 16384,
};

// The client runs on net sockets, with keep-alive pooling by Agent.
{
  const client = internal.require('_http_client');
  Object.assign(module.exports, {
    ClientRequest: client.ClientRequest,
    request: client.request,
    get: client.get,
    Agent: client.Agent,
    globalAgent: client.globalAgent,
  });
}
