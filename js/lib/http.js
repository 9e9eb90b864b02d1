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
} = internal.ops;

const EventEmitter = require('events');
const { Buffer, constants: bufferConstants } = require('buffer');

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

// --- IncomingMessage --------------------------------------------------------------------------------

function deliver(message) {
  if (message.complete) return;
  const body = message._body;
  if (body.length > 0) {
    message.emit('data', message._encoding !== null ? body.toString(message._encoding) : body);
  }
  message.complete = true;
  message.readable = false;
  message.emit('end');
  message.emit('close');
}

class IncomingMessage extends EventEmitter {
  constructor(head, body, maxHeadersCount) {
    super();
    const headers = {};
    const rawHeaders = [];
    let list = head.headers;
    if (maxHeadersCount > 0 && list.length > maxHeadersCount) list = list.slice(0, maxHeadersCount);
    for (const [name, value] of list) {
      rawHeaders.push(name, value);
      if (Object.prototype.hasOwnProperty.call(headers, name)) {
        headers[name] += (name === 'cookie' ? '; ' : ', ') + value;
      } else {
        defineHeader(headers, name, value);
      }
    }
    const socket = { remoteAddress: head.remoteAddress, remotePort: head.remotePort, encrypted: false };
    this.method = head.method;
    this.url = head.url;
    this.httpVersion = head.httpVersion;
    this.httpVersionMajor = 1;
    this.httpVersionMinor = head.httpVersion === '1.0' ? 0 : 1;
    this.headers = headers;
    this.rawHeaders = rawHeaders;
    this.socket = socket;
    this.connection = socket;
    this.complete = false;
    this.readable = true;
    this._body = body;
    this._encoding = null;
    let scheduled = false;
    this.on('newListener', (event) => {
      if (scheduled || (event !== 'data' && event !== 'end' && event !== 'readable')) return;
      scheduled = true;
      setImmediate(deliver, this);
    });
  }

  setEncoding(encoding) {
    this._encoding = encoding;
    return this;
  }

  resume() {
    setImmediate(deliver, this);
    return this;
  }

  pause() {
    return this;
  }

  async *[Symbol.asyncIterator]() {
    if (this._body.length > 0) {
      yield this._encoding !== null ? this._body.toString(this._encoding) : this._body;
    }
    this.complete = true;
  }
}

// --- ServerResponse ---------------------------------------------------------------------------------

class ServerResponse extends EventEmitter {
  constructor(id, req) {
    super();
    this._id = id;
    this.req = req;
    this.statusCode = 200;
    this.statusMessage = undefined;
    this._headers = new Map();
    this._chunks = [];
    this.headersSent = false;
    this.writableEnded = false;
    this.finished = false;
    this.sendDate = true;
  }

  setHeader(name, value) {
    const key = String(name).toLowerCase();
    this._headers.set(key, [name, value]);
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

  hasHeader(name) {
    return this._headers.has(String(name).toLowerCase());
  }

  removeHeader(name) {
    this._headers.delete(String(name).toLowerCase());
  }

  writeHead(status, message, headers) {
    if (typeof message !== 'string') {
      headers = message;
      message = undefined;
    }
    this.statusCode = checkStatusCode(status);
    if (message) this.statusMessage = message;
    if (Array.isArray(headers)) {
      for (let i = 0; i + 1 < headers.length; i += 2) this.setHeader(headers[i], headers[i + 1]);
    } else if (headers !== null && typeof headers === 'object') {
      for (const key of Object.keys(headers)) this.setHeader(key, headers[key]);
    }
    this.headersSent = true;
    return this;
  }

  write(chunk, encoding, callback) {
    if (typeof encoding === 'function') {
      callback = encoding;
      encoding = undefined;
    }
    if (this.writableEnded) {
      const err = internal.errors.codeError(Error, 'ERR_STREAM_WRITE_AFTER_END', 'write after end');
      process.nextTick(() => this.emit('error', err));
      return false;
    }
    if (chunk !== null && chunk !== undefined) this._chunks.push(toChunk(chunk, encoding));
    this.headersSent = true;
    if (typeof callback === 'function') process.nextTick(callback);
    return true;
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
    if (this.writableEnded) return this;
    const status = checkStatusCode(this.statusCode);
    if (chunk !== null && chunk !== undefined) this.write(chunk, encoding);
    this.writableEnded = true;
    this.finished = true;
    this.headersSent = true;
    const pairs = [];
    for (const [name, value] of this._headers.values()) {
      if (Array.isArray(value)) {
        for (const v of value) pairs.push([name, String(v)]);
      } else {
        pairs.push([name, String(value)]);
      }
    }
    const body = this.req && this.req.method === 'HEAD' ? kEmpty : Buffer.concat(this._chunks);
    op_http_respond(this._id, status, pairs, body);
    process.nextTick(() => {
      this.emit('finish');
      this.emit('close');
      if (typeof callback === 'function') callback();
    });
    return this;
  }

  flushHeaders() {}

  setTimeout() {
    return this;
  }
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
  const req = new IncomingMessage(head, kEmpty);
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
      req = new IncomingMessage(head, internal.asBuffer(body), server.maxHeadersCount ?? 2000);
      res = new ServerResponse(head.id, req);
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
    this.listening = false;
    this._limits = { __proto__: null };
    for (const [prop, , dflt] of kLimits) this._limits[prop] = dflt;
    const maxHeaderSize = checkOptionalNumber(options, 'maxHeaderSize');
    this._maxHeaderSize = maxHeaderSize > 0 ? maxHeaderSize : module.exports.maxHeaderSize;
    const maxBodySize = checkOptionalNumber(options, 'maxBodySize');
    this._maxBodySize = maxBodySize >= 0 ? maxBodySize : bufferConstants.MAX_LENGTH;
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

// --- Client -----------------------------------------------------------------------------------------

class ClientRequest extends EventEmitter {
  constructor(url, options, callback) {
    super();
    this._url = url;
    this._options = options;
    this._chunks = [];
    this._headers = new Headers();
    const headers = options.headers;
    if (headers !== null && typeof headers === 'object') {
      for (const key of Object.keys(headers)) {
        const value = headers[key];
        if (Array.isArray(value)) {
          for (const v of value) this._headers.append(key, String(v));
        } else if (value !== undefined) {
          this._headers.set(key, String(value));
        }
      }
    }
    if (typeof callback === 'function') this.once('response', callback);
  }

  setHeader(name, value) {
    this._headers.set(name, value);
  }

  getHeader(name) {
    const value = this._headers.get(name);
    return value === null ? undefined : value;
  }

  write(chunk, encoding) {
    this._chunks.push(toChunk(chunk, encoding));
    return true;
  }

  end(chunk, encoding, callback) {
    if (typeof chunk === 'function') {
      callback = chunk;
    } else if (chunk !== null && chunk !== undefined) {
      this.write(chunk, encoding);
    }
    if (typeof encoding === 'function') callback = encoding;
    const method = this._options.method ? String(this._options.method).toUpperCase() : 'GET';
    const init = { method, headers: this._headers, redirect: 'manual' };
    if (this._chunks.length > 0) init.body = Buffer.concat(this._chunks);
    let pending;
    try {
      pending = fetch(this._url, init);
    } catch (err) {
      pending = Promise.reject(err);
    }
    pending.then(async (response) => {
      const bytes = new Uint8Array(await response.arrayBuffer());
      const pairs = [];
      const names = [];
      response.headers.forEach((value, name) => {
        if (!names.includes(name)) names.push(name);
      });
      names.sort();
      for (const name of names) {
        if (name === 'set-cookie' && typeof response.headers.getSetCookie === 'function') {
          for (const v of response.headers.getSetCookie()) pairs.push([name, v]);
        } else {
          pairs.push([name, response.headers.get(name)]);
        }
      }
      const head = { method, url: this._url, httpVersion: '1.1', headers: pairs, remoteAddress: '', remotePort: 0 };
      const message = new IncomingMessage(head, Buffer.from(bytes.buffer, bytes.byteOffset, bytes.length));
      message.statusCode = response.status;
      message.statusMessage = response.statusText;
      this.emit('response', message);
      if (typeof callback === 'function') callback();
    }, (err) => {
      this.emit('error', err && err.cause !== undefined ? err.cause : err);
    });
    return this;
  }

  abort() {}

  destroy() {}

  setTimeout() {
    return this;
  }
}

function httpClient(defaultProtocol) {
  function request(input, options, callback) {
    if (typeof options === 'function') {
      callback = options;
      options = {};
    }
    let url;
    let merged;
    if (typeof input === 'string' || input instanceof URL) {
      url = new URL(input);
      merged = options || {};
    } else {
      const o = input || options || {};
      const host = o.hostname || o.host || 'localhost';
      url = new URL(`${o.protocol || defaultProtocol}//${host}${o.port ? ':' + o.port : ''}${o.path || '/'}`);
      merged = input !== null && typeof input === 'object' ? { ...input, ...options } : (options || {});
    }
    return new ClientRequest(url.href, merged, callback);
  }

  function get(input, options, callback) {
    const req = request(input, options, callback);
    req.end();
    return req;
  }

  return { request, get };
}

internal.httpClient = httpClient;

const { request, get } = httpClient('http:');

class Agent {}

const globalAgent = {};

module.exports = {
  createServer,
  Server,
  IncomingMessage,
  ServerResponse,
  ClientRequest,
  STATUS_CODES,
  METHODS,
  request,
  get,
  Agent,
  globalAgent,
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
