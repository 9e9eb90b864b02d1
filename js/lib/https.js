'use strict';
// The "https" module: the HTTP client over tls sockets, with its own Agent (port 443, pooled by host and
// TLS options).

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

function notSupported(name) {
  return () => {
    const err = codeError(Error, 'ERR_NOT_SUPPORTED', `https.${name} is not supported`);
    throw err;
  };
}

module.exports = {
  Agent,
  globalAgent,
  request,
  get,
  createServer: notSupported('createServer'),
  Server: notSupported('Server'),
};
