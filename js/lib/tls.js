'use strict';
// The "tls" module: TLS over net sockets. The native socket encrypts and decrypts in place (OpenSSL with
// memory buffers), so a TLSSocket is a net.Socket whose reads and writes wait for the handshake. The peer's
// chain is verified against the system's trusted certificates (plus NODE_EXTRA_CA_CERTS) or the given `ca`,
// and the host name is checked as Node's checkServerIdentity does; a failure ends the connection with
// Node's code unless rejectUnauthorized is false.

const { op_tls_context, op_tls_start } = internal.ops;
const net = require('net');
const { Buffer } = require('buffer');
const { codeError, invalidArgType } = internal.errors;

const DEFAULT_MIN_VERSION = 'TLSv1.2';
const DEFAULT_MAX_VERSION = 'TLSv1.3';
const DEFAULT_CIPHERS = 'TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256:TLS_AES_128_GCM_SHA256:' +
  'ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES256-GCM-SHA384:' +
  'ECDHE-ECDSA-AES256-GCM-SHA384:DHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-SHA256:DHE-RSA-AES128-SHA256:' +
  'ECDHE-RSA-AES256-SHA384:DHE-RSA-AES256-SHA384:ECDHE-RSA-AES256-SHA256:DHE-RSA-AES256-SHA256:HIGH:' +
  '!aNULL:!eNULL:!EXPORT:!DES:!RC4:!MD5:!PSK:!SRP:!CAMELLIA';

function namedError(Base, code, message) {
  const err = codeError(Base, code, message);
  Object.defineProperty(err, 'name', { value: `${Base.name} [${code}]`, configurable: true, writable: true });
  void err.stack;
  delete err.name;
  return err;
}

function pemList(value, name) {
  if (value === undefined || value === null) return null;
  const list = Array.isArray(value) ? value : [value];
  return list.map((v) => {
    if (typeof v === 'string') return v;
    if (v instanceof Uint8Array) return Buffer.from(v).toString('latin1');
    if (v !== null && typeof v === 'object' && v.pem !== undefined) return String(v.pem);
    throw invalidArgType(name, 'of type string or an instance of Buffer, TypedArray, or DataView', v);
  });
}

// --- secure contexts -----------------------------------------------------------------------------------

class SecureContext {
  constructor(options) {
    this._options = options;
    this._ids = new Map();  // role ("server"/"client") -> native context id
    this.context = {};
  }

  _idFor(server, alpn) {
    const key = `${server ? 's' : 'c'}:${alpn ? alpn.join(',') : ''}`;
    let id = this._ids.get(key);
    if (id === undefined) {
      const o = this._options;
      id = op_tls_context({
        server,
        key: o.key,
        cert: o.cert,
        ca: o.ca,
        passphrase: o.passphrase,
        ciphers: o.ciphers,
        minVersion: o.minVersion,
        maxVersion: o.maxVersion,
        requestCert: o.requestCert === true,
        alpn: alpn || null,
        extraCaFile: process.env.NODE_EXTRA_CA_CERTS || null,
      });
      this._ids.set(key, id);
    }
    return id;
  }
}

function createSecureContext(options = {}) {
  const key = pemList(options.key, 'options.key');
  const cert = pemList(options.cert, 'options.cert');
  const o = {
    key: key === null ? null : key.join('\n'),
    cert: cert === null ? null : cert.join('\n'),
    ca: pemList(options.ca, 'options.ca'),
    passphrase: typeof options.passphrase === 'string' ? options.passphrase : null,
    ciphers: typeof options.ciphers === 'string' ? options.ciphers : null,
    minVersion: options.minVersion || tlsExports.DEFAULT_MIN_VERSION,
    maxVersion: options.maxVersion || tlsExports.DEFAULT_MAX_VERSION,
    requestCert: options.requestCert === true,
  };
  const ctx = new SecureContext(o);
  // Bad keys and certificates are reported here, as Node does.
  if (o.key !== null || o.cert !== null) ctx._idFor(options.isServer === true, null);
  return ctx;
}

let defaultClientContext = null;

function alpnList(protocols) {
  if (protocols === undefined || protocols === null) return null;
  if (Array.isArray(protocols)) return protocols.map((p) => (typeof p === 'string' ? p : Buffer.from(p).toString()));
  // The wire form: length-prefixed names.
  const buf = Buffer.from(protocols);
  const out = [];
  for (let i = 0; i < buf.length;) {
    const n = buf[i];
    out.push(buf.toString('latin1', i + 1, i + 1 + n));
    i += n + 1;
  }
  return out;
}

// --- host name checks -----------------------------------------------------------------------------------

function canonicalIP(ip) {
  if (net.isIPv4(ip)) return ip;
  try {
    return new URL(`http://[${ip}]`).hostname.slice(1, -1);
  } catch {
    return ip.toLowerCase();
  }
}

function matchName(host, pattern) {
  pattern = pattern.toLowerCase().replace(/\.$/, '');
  const hostParts = host.split('.');
  const patternParts = pattern.split('.');
  if (hostParts.length !== patternParts.length || patternParts.some((p) => p === '')) return false;
  for (let i = patternParts.length - 1; i > 0; i--) {
    if (hostParts[i] !== patternParts[i]) return false;
  }
  const first = patternParts[0];
  if (!first.includes('*')) return hostParts[0] === first;
  if (patternParts.length < 3 || /^xn--/.test(first)) return false;
  const [prefix, suffix] = first.split('*');
  const h = hostParts[0];
  return h.length >= prefix.length + suffix.length && h.startsWith(prefix) && h.endsWith(suffix);
}

function checkServerIdentity(hostname, cert) {
  const subject = cert.subject;
  const altNames = cert.subjectaltname;
  const dnsNames = [];
  const ips = [];
  hostname = `${hostname}`;
  if (altNames) {
    for (const name of altNames.split(', ')) {
      if (name.startsWith('DNS:')) dnsNames.push(name.slice(4));
      else if (name.startsWith('IP Address:')) ips.push(canonicalIP(name.slice(11)));
    }
  }
  let valid = false;
  let reason = 'Unknown reason';
  hostname = hostname.replace(/\.$/, '');
  if (net.isIP(hostname)) {
    valid = ips.includes(canonicalIP(hostname));
    if (!valid) reason = `IP: ${hostname} is not in the cert's list: ${ips.join(', ')}`;
  } else if (dnsNames.length > 0 || (subject && subject.CN)) {
    const host = hostname.toLowerCase();
    if (dnsNames.length > 0) {
      valid = dnsNames.some((p) => matchName(host, p));
      if (!valid) reason = `Host: ${hostname}. is not in the cert's altnames: ${altNames}`;
    } else {
      const cn = subject.CN;
      valid = Array.isArray(cn) ? cn.some((p) => matchName(host, p)) : matchName(host, cn);
      if (!valid) reason = `Host: ${hostname}. is not cert's CN: ${cn}`;
    }
  } else {
    reason = 'Cert does not contain a DNS name';
  }
  if (valid) return undefined;
  const err = namedError(Error, 'ERR_TLS_CERT_ALTNAME_INVALID', `Hostname/IP does not match certificate's altnames: ${reason}`);
  err.reason = reason;
  err.host = hostname;
  err.cert = cert;
  return err;
}

// --- TLSSocket -----------------------------------------------------------------------------------------

function certObject(info) {
  if (!info) return {};
  const out = {
    subject: Object.assign(Object.create(null), info.subject),
    issuer: Object.assign(Object.create(null), info.issuer),
  };
  if (info.subjectaltname !== undefined) out.subjectaltname = info.subjectaltname;
  out.valid_from = info.valid_from;
  out.valid_to = info.valid_to;
  out.fingerprint = info.fingerprint;
  out.fingerprint256 = info.fingerprint256;
  if (info.raw !== undefined) out.raw = Buffer.from(info.raw, 'latin1');
  return out;
}

class TLSSocket extends net.Socket {
  constructor(socket, options = {}) {
    super({ allowHalfOpen: options.allowHalfOpen, signal: options.signal });
    this.encrypted = true;
    this.authorized = false;
    this.authorizationError = null;
    this.alpnProtocol = false;
    this.servername = null;
    this._handshake = null;
    this._isServer = options.isServer === true;
    this._tlsOptions = options;
    this._secureContext = options.secureContext || null;
    this._tlsPending = false;
    if (socket instanceof net.Socket && socket._id !== null) {
      // Take over a connected socket: its native handle becomes this socket's.
      const info = socket._info;
      socket._id = null;
      this._attach(info);
      this.read(0);
    } else if (options.handle) {
      this._attach(options.handle);
      this.read(0);
    }
  }

  _startTls() {
    const o = this._tlsOptions;
    this._tlsPending = true;
    let ctx = this._secureContext;
    if (ctx === null) {
      if (!this._isServer && !o.ca && !o.cert && !o.key && !o.ciphers && !o.minVersion && !o.maxVersion) {
        if (defaultClientContext === null) defaultClientContext = createSecureContext({});
        ctx = defaultClientContext;
      } else {
        ctx = createSecureContext({ ...o, isServer: this._isServer });
      }
      this._secureContext = ctx;
    }
    let id;
    try {
      id = ctx._idFor(this._isServer, alpnList(o.ALPNProtocols));
    } catch (err) {
      process.nextTick(() => this.destroy(err));
      return;
    }
    const host = o.servername || o.host || 'localhost';
    const sni = !this._isServer && o.servername !== '' && net.isIP(host) === 0 ? host : null;
    const sockId = this._id;
    op_tls_start(sockId, id, this._isServer, null, sni).then((result) => {
      if (this._id !== sockId || this.destroyed) return;
      this._handshake = result;
      this.alpnProtocol = result.alpnProtocol;
      this.servername = this._isServer ? (result.servername || false) : (sni || null);
      this._finishHandshake(result, host);
    }, (err) => {
      if (this._id !== sockId || this.destroyed) return;
      this._tlsPending = false;
      // A server reports a failed handshake on the server, not on the socket nobody has seen yet.
      if (this._isServer && this.server) {
        this.server.emit('tlsClientError', err, this);
        this.destroy();
        return;
      }
      this.destroy(err);
    });
  }

  _finishHandshake(result, host) {
    const o = this._tlsOptions;
    if (this._isServer) {
      this.authorized = result.verifyError === undefined && result.peerCertificate !== undefined;
      if (o.requestCert && !this.authorized) {
        this.authorizationError = result.verifyError || 'UNABLE_TO_GET_ISSUER_CERT';
        if (o.rejectUnauthorized !== false) {
          this.destroy();
          return;
        }
      }
      this._tlsPending = false;
      this._flushPending();
      if (!this.isPaused()) this.read(0);
      this.emit('secure');
      if (this.server) this.server.emit('secureConnection', this);
      return;
    }
    let error = null;
    if (result.verifyError !== undefined) {
      error = codeError(Error, result.verifyError, result.verifyMessage);
    } else {
      const check = typeof o.checkServerIdentity === 'function' ? o.checkServerIdentity : checkServerIdentity;
      const cert = this.getPeerCertificate();
      error = check(host, cert) || null;
    }
    if (error !== null) {
      this.authorizationError = error.code;
      if (o.rejectUnauthorized !== false) {
        this._tlsPending = false;
        this.destroy(error);
        return;
      }
    } else {
      this.authorized = true;
    }
    this._tlsPending = false;
    this._flushPending();
    if (!this.isPaused()) this.read(0);
    this.emit('secureConnect');
  }

  getPeerCertificate(detailed) {
    void detailed;
    return this._handshake ? certObject(this._handshake.peerCertificate) : null;
  }

  getCertificate() {
    return null;
  }

  getProtocol() {
    return this._handshake ? this._handshake.protocol : null;
  }

  getCipher() {
    if (!this._handshake) return null;
    const name = this._handshake.cipher;
    return { name, standardName: name, version: this._handshake.protocol };
  }

  getSession() {
    return undefined;
  }

  isSessionReused() {
    return false;
  }

  setServername(name) {
    this._tlsOptions = { ...this._tlsOptions, servername: name };
  }

  setMaxSendFragment() {
    return true;
  }

  getEphemeralKeyInfo() {
    return null;
  }

  exportKeyingMaterial() {
    throw namedError(Error, 'ERR_NOT_SUPPORTED', 'exportKeyingMaterial is not supported');
  }
}

// --- connect and servers --------------------------------------------------------------------------------

function normalizeConnectArgs(args) {
  let options = {};
  let cb = null;
  if (typeof args[args.length - 1] === 'function') cb = args.pop();
  if (args[0] !== null && typeof args[0] === 'object') {
    options = { ...args[0] };
  } else {
    if (args[0] !== undefined) options.port = args[0];
    if (typeof args[1] === 'string') options.host = args[1];
    const last = args[args.length - 1];
    if (args.length > 1 && last !== null && typeof last === 'object') Object.assign(options, last);
  }
  return [options, cb];
}

function connect(...args) {
  const [options, cb] = normalizeConnectArgs(args);
  if (options.host === undefined && options.hostname !== undefined) options.host = options.hostname;
  const socket = new TLSSocket(null, { ...options, isServer: false });
  if (cb !== null) socket.once('secureConnect', cb);
  if (options.timeout) socket.setTimeout(options.timeout);
  if (options.socket instanceof net.Socket) {
    const raw = options.socket;
    const take = () => {
      const info = raw._info;
      raw._id = null;
      socket._attach(info);
    };
    if (raw._id !== null && !raw.connecting) process.nextTick(take);
    else raw.once('connect', take);
    return socket;
  }
  if (options.path !== undefined && options.path !== null) socket.connect({ path: options.path });
  else socket.connect({ ...options, port: options.port === undefined ? 443 : options.port });
  return socket;
}

class Server extends net.Server {
  constructor(options, listener) {
    if (typeof options === 'function') {
      listener = options;
      options = {};
    }
    options = options || {};
    super(options);
    this._tlsServerOptions = options;
    this._tlsContext = options.secureContext || createSecureContext({ ...options, isServer: true });
    if (typeof listener === 'function') this.on('secureConnection', listener);
  }

  _makeSocket(info) {
    const socket = new TLSSocket(null, {
      ...this._tlsServerOptions,
      isServer: true,
      secureContext: this._tlsContext,
      handle: info,
      allowHalfOpen: this.allowHalfOpen,
    });
    socket.server = this;
    return socket;
  }

  setSecureContext(options) {
    this._tlsContext = createSecureContext({ ...options, isServer: true });
  }

  addContext() {}
}

function createServer(options, listener) {
  return new Server(options, listener);
}

function getCiphers() {
  return ['aes128-gcm-sha256', 'aes128-sha', 'aes128-sha256', 'aes256-gcm-sha384', 'aes256-sha', 'aes256-sha256',
          'chacha20-poly1305-sha256', 'ecdhe-ecdsa-aes128-gcm-sha256', 'ecdhe-ecdsa-aes256-gcm-sha384',
          'ecdhe-ecdsa-chacha20-poly1305', 'ecdhe-rsa-aes128-gcm-sha256', 'ecdhe-rsa-aes256-gcm-sha384',
          'ecdhe-rsa-chacha20-poly1305', 'tls_aes_128_gcm_sha256', 'tls_aes_256_gcm_sha384',
          'tls_chacha20_poly1305_sha256'];
}

let rootCertificates = null;

const tlsExports = module.exports = {
  CLIENT_RENEG_LIMIT: 3,
  CLIENT_RENEG_WINDOW: 600,
  DEFAULT_CIPHERS,
  DEFAULT_ECDH_CURVE: 'auto',
  DEFAULT_MIN_VERSION,
  DEFAULT_MAX_VERSION,
  SecureContext,
  Server,
  TLSSocket,
  checkServerIdentity,
  connect,
  createSecureContext,
  createServer,
  getCiphers,
  convertALPNProtocols(protocols, out) {
    const list = alpnList(protocols) || [];
    out.ALPNProtocols = Buffer.concat(list.map((p) => Buffer.concat([Buffer.from([p.length]), Buffer.from(p)])));
  },
};
Object.defineProperty(tlsExports, 'rootCertificates', {
  enumerable: true,
  get() {
    if (rootCertificates === null) {
      const fs = require('fs');
      let text = '';
      try {
        text = fs.readFileSync('/etc/ssl/certs/ca-certificates.crt', 'latin1');
      } catch {}
      rootCertificates = Object.freeze(text.match(/-----BEGIN CERTIFICATE-----[\s\S]*?-----END CERTIFICATE-----/g) || []);
    }
    return rootCertificates;
  },
});
