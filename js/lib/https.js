'use strict';
// The "https" module: the HTTP client over tls sockets, with its own Agent (port 443, pooled by host and
// TLS options), and an HTTP/1.1 server over tls sockets.

const tls = require('tls');
const client = internal.require('_http_client');
const { codeError } = internal.errors;

class Agent extends client.Agent {
  constructor(options) {
    super(options);
    this.defaultPort = 443;
    this.protocol = 'https:';
    this.maxCachedSessions = this.options.maxCachedSessions === undefined ? 100 : this.options.maxCachedSessions;
  }

  createConnection(options, cb) {
    const socket = tls.connect(options);
    if (cb) socket.once('secureConnect', () => cb(null, socket));
    return socket;
  }

  getName(options = {}) {
    let name = super.getName(options);
    for (const key of ['ca', 'cert', 'ciphers', 'key', 'pfx', 'rejectUnauthorized', 'servername', 'minVersion',
                       'maxVersion', 'ALPNProtocols']) {
      name += ':';
      if (options[key] !== undefined && options[key] !== null) name += String(options[key]).slice(0, 64);
    }
    return name;
  }
}

const globalAgent = new Agent({ keepAlive: true, scheduling: 'lifo', timeout: 5000 });

const defaults = { protocol: 'https:', defaultPort: 443, agent: globalAgent, createConnection: tls.connect };

function request(url, options, cb) {
  return new client.ClientRequest(url, options, cb, defaults);
}

function get(url, options, cb) {
  const req = request(url, options, cb);
  req.end();
  return req;
}

// --- server: HTTP/1.1 over TLS sockets, parsed here ---------------------------------------------------------

const stream = require('stream');
const { Buffer } = require('buffer');

function statusText(code) {
  return require('http').STATUS_CODES[code] || 'unknown';
}

class ServerResponse extends stream.Writable {
  constructor(req, conn) {
    super({ decodeStrings: false, autoDestroy: false, emitClose: false });
    this.req = req;
    this.socket = conn.socket;
    this.statusCode = 200;
    this.statusMessage = undefined;
    this.sendDate = true;
    this._conn = conn;
    this._headers = new Map();
    this._headerSent = false;
    this._chunked = false;
    this._out = [];
    this._active = false;
    this._keepAlive = req._keepAlive;
    this._noBody = req.method === 'HEAD';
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
      throw codeError(Error, 'ERR_HTTP_HEADERS_SENT', 'Cannot set headers after they are sent to the client');
    }
    client.validateHeader(name, value);
    this._headers.set(name.toLowerCase(), [name, value]);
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

  writeHead(status, message, headers) {
    if (typeof message !== 'string') {
      headers = message;
      message = undefined;
    }
    this.statusCode = status;
    if (message !== undefined) this.statusMessage = message;
    if (Array.isArray(headers)) {
      for (let i = 0; i + 1 < headers.length; i += 2) this.setHeader(headers[i], headers[i + 1]);
    } else if (headers) {
      for (const name of Object.keys(headers)) this.setHeader(name, headers[name]);
    }
    // As in Node, the head is fixed here, before the body's size is known (unless the response is being
    // ended at once, when _implicitHeader passes the length through).
    this._send(this._head(this._implicitLength === undefined ? null : this._implicitLength));
    return this;
  }

  // A response that starts without writeHead goes through it, so wrappers of writeHead see it.
  _implicitHeader(length) {
    this._implicitLength = length;
    try {
      this.writeHead(this.statusCode);
    } finally {
      this._implicitLength = undefined;
    }
  }

  flushHeaders() {
    if (!this._headerSent) this._implicitHeader(null);
  }

  _head(bodyLength) {
    const status = this.statusCode;
    const bodyless = this._noBody || status === 204 || status === 304 || (status >= 100 && status < 200);
    if (!this.hasHeader('content-length') && !this.hasHeader('transfer-encoding') && status !== 204 && status !== 304) {
      if (bodyLength !== null) this.setHeader('Content-Length', bodyLength);
      else if (!bodyless) {
        this._chunked = true;
        this.setHeader('Transfer-Encoding', 'chunked');
      }
    }
    if (this.sendDate && !this.hasHeader('date')) this.setHeader('Date', new Date().toUTCString());
    if (!this.hasHeader('connection')) this.setHeader('Connection', this._keepAlive ? 'keep-alive' : 'close');
    else if (/close/i.test(String(this.getHeader('connection')))) this._keepAlive = false;
    if (this._keepAlive && !this.hasHeader('keep-alive')) {
      this.setHeader('Keep-Alive', `timeout=${Math.floor(this._conn.server.keepAliveTimeout / 1000)}`);
    }
    let head = `HTTP/1.1 ${status} ${this.statusMessage || statusText(status)}\r\n`;
    for (const [name, value] of this._headers.values()) {
      if (Array.isArray(value)) for (const v of value) head += `${name}: ${v}\r\n`;
      else head += `${name}: ${value}\r\n`;
    }
    this._headerSent = true;
    return Buffer.from(`${head}\r\n`, 'latin1');
  }

  _send(data, cb) {
    if (this._active) {
      if (this.socket.destroyed) {
        if (cb) cb();
        return;
      }
      this.socket.write(data, cb);
    } else {
      this._out.push(data);
      if (cb) cb();
    }
  }

  _activate() {
    this._active = true;
    for (const data of this._out) this.socket.write(data);
    this._out = [];
    if (this._done) this._conn.next();
  }

  _write(chunk, encoding, cb) {
    const data = typeof chunk === 'string' ? Buffer.from(chunk, encoding) : chunk;
    if (!this._headerSent) this._implicitHeader(this._ending ? data.length : null);
    if (this._noBody || data.length === 0) {
      cb();
      return;
    }
    if (this._chunked) this._send(Buffer.concat([Buffer.from(`${data.length.toString(16)}\r\n`), data, Buffer.from('\r\n')]), () => cb());
    else this._send(data, () => cb());
  }

  _final(cb) {
    if (!this._headerSent) this._implicitHeader(0);
    if (this._chunked) this._send(Buffer.from('0\r\n\r\n'));
    this._done = true;
    cb();
    if (this._active) this._conn.next();
  }

  end(chunk, encoding, cb) {
    if (typeof chunk === 'function') {
      cb = chunk;
      chunk = undefined;
    }
    if (!this._headerSent && chunk !== undefined && chunk !== null) this._ending = true;
    return super.end(chunk, encoding, cb);
  }

  setTimeout(ms, cb) {
    this.socket.setTimeout(ms, cb);
    return this;
  }

  writeContinue() {
    this.socket.write('HTTP/1.1 100 Continue\r\n\r\n');
  }
}

function serveConnection(server, socket) {
  const conn = { server, socket, queue: [], req: null };
  server._conns.add(conn);
  socket.once('close', () => server._conns.delete(conn));
  conn.next = () => {
    const done = conn.queue.shift();
    // A closed server keeps no connection open once its last answer is out, as in Node.
    if (done && (!done._keepAlive || (!server.listening && conn.queue.length === 0 && conn.req === null))) {
      socket.end();
      return;
    }
    if (conn.queue.length > 0) conn.queue[0]._activate();
  };
  const parser = new client.ResponseParser({
    onHeaders(info) {
      const req = new client.IncomingMessage(socket);
      req.method = info.method;
      req.url = info.url;
      req.httpVersionMajor = info.versionMajor;
      req.httpVersionMinor = info.versionMinor;
      req.httpVersion = `${info.versionMajor}.${info.versionMinor}`;
      req.rawHeaders = info.rawHeaders;
      req._keepAlive = info.shouldKeepAlive;
      conn.req = req;
      const res = new ServerResponse(req, conn);
      conn.queue.push(res);
      if (conn.queue.length === 1) res._active = true;
      try {
        server.emit('request', req, res);
      } catch (err) {
        internal.uncaught(err, false);
      }
      return undefined;
    },
    onBody(chunk) {
      if (conn.req !== null && !conn.req.push(chunk)) socket.pause();
    },
    onComplete() {
      if (conn.req !== null) {
        conn.req.complete = true;
        conn.req.push(null);
        conn.req = null;
      }
    },
    onUpgrade() {},
  });
  parser.requests = true;
  socket.on('data', (chunk) => {
    try {
      parser.feed(chunk);
    } catch (err) {
      socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
      server.emit('clientError', err, socket);
    }
  });
  socket.on('error', (err) => {
    if (conn.req !== null) conn.req.destroy(err);
  });
  if (server.timeout > 0) socket.setTimeout(server.timeout, () => socket.destroy());
}

class Server extends tls.Server {
  constructor(options, handler) {
    if (typeof options === 'function') {
      handler = options;
      options = {};
    }
    super({ ALPNProtocols: ['http/1.1'], ...options });
    this.timeout = 0;
    this.keepAliveTimeout = 5000;
    this.headersTimeout = 60000;
    this.requestTimeout = 300000;
    this.maxHeadersCount = null;
    this._conns = new Set();
    if (typeof handler === 'function') this.on('request', handler);
    this.on('secureConnection', (socket) => serveConnection(this, socket));
  }

  setTimeout(ms, cb) {
    this.timeout = ms;
    if (cb) this.on('timeout', cb);
    return this;
  }

  close(callback) {
    super.close(callback);
    this.closeIdleConnections();
    return this;
  }

  closeAllConnections() {
    for (const conn of this._conns) conn.socket.destroy();
  }

  // Connections with no request in progress.
  closeIdleConnections() {
    for (const conn of this._conns) {
      if (conn.queue.length === 0 && conn.req === null) conn.socket.end();
    }
  }
}

function createServer(options, handler) {
  return new Server(options, handler);
}

module.exports = {
  Agent,
  globalAgent,
  request,
  get,
  createServer,
  Server,
};
