'use strict';
// The "dns" module: lookup and lookupService through the system resolver (getaddrinfo/getnameinfo on the
// worker pool), and the resolve* family through the system's DNS client library.

const { op_dns_lookup_async, op_dns_lookup_service_async, op_dns_query_async, op_dns_servers } = internal.ops;
const { invalidArgType, invalidArgValue, validateFunction, validateString } = internal.errors;

const ADDRCONFIG = 32;
const V4MAPPED = 8;
const ALL = 16;

let defaultOrder = 'verbatim';

function isIP(s) {
  return internal.require('net').isIP(s);
}

function lookupOptions(options) {
  let family = 0;
  let hints = 0;
  let all = false;
  let order = defaultOrder;
  if (typeof options === 'number') {
    family = options;
  } else if (options !== null && typeof options === 'object') {
    if (options.family !== undefined) {
      if (options.family === 'IPv4') family = 4;
      else if (options.family === 'IPv6') family = 6;
      else family = options.family;
    }
    if (options.hints !== undefined) hints = options.hints >>> 0;
    all = options.all === true;
    if (options.verbatim === true) order = 'verbatim';
    else if (options.verbatim === false) order = 'ipv4first';
    if (options.order !== undefined) order = options.order;
  } else if (options !== undefined) {
    throw invalidArgType('options', 'of type object', options);
  }
  if (family !== 0 && family !== 4 && family !== 6) {
    throw invalidArgValue(typeof options === 'number' ? 'family' : 'options.family', family, 'must be one of: 0, 4, 6');
  }
  return { family, hints, all, order };
}

function sortAddresses(list, order) {
  if (order === 'ipv4first') return list.slice().sort((a, b) => a.family - b.family);
  if (order === 'ipv6first') return list.slice().sort((a, b) => b.family - a.family);
  return list;
}

function lookup(hostname, options, callback) {
  if (typeof options === 'function') {
    callback = options;
    options = undefined;
  }
  if (hostname !== undefined && hostname !== null && hostname !== '' && typeof hostname !== 'string') {
    throw invalidArgType('hostname', 'of type string', hostname);
  }
  validateFunction(callback, 'callback');
  const o = lookupOptions(options);
  if (!hostname) {
    if (o.all) process.nextTick(callback, null, []);
    else process.nextTick(callback, null, null, o.family === 6 ? 6 : 4);
    return {};
  }
  const ip = isIP(hostname);
  if (ip !== 0) {
    if (o.all) process.nextTick(callback, null, [{ address: hostname, family: ip }]);
    else process.nextTick(callback, null, hostname, ip);
    return {};
  }
  op_dns_lookup_async(hostname, o.family, o.hints).then((list) => {
    list = sortAddresses(list, o.order);
    if (o.all) {
      callback(null, list);
    } else if (list.length === 0) {
      callback(notFound('getaddrinfo', hostname));
    } else {
      callback(null, list[0].address, list[0].family);
    }
  }, (err) => callback(err));
  return {};
}

function notFound(syscall, hostname) {
  const err = new Error(`${syscall} ENOTFOUND ${hostname}`);
  err.errno = -3008;
  err.code = 'ENOTFOUND';
  err.syscall = syscall;
  err.hostname = hostname;
  return err;
}

function lookupService(address, port, callback) {
  if (arguments.length !== 3) {
    throw internal.errors.codeError(TypeError, 'ERR_MISSING_ARGS',
      'The "address", "port", and "callback" arguments must be specified');
  }
  validateString(address, 'address');
  if (isIP(address) === 0) throw invalidArgValue('address', address);
  port = internal.netValidatePort(port, '"port"');
  validateFunction(callback, 'callback');
  op_dns_lookup_service_async(address, port).then(([host, service]) => callback(null, host, service),
                                                  (err) => callback(err));
  return {};
}

// --- resolve* ---------------------------------------------------------------------------------------

const kRrtypes = ['A', 'AAAA', 'ANY', 'CAA', 'CNAME', 'MX', 'NAPTR', 'NS', 'PTR', 'SOA', 'SRV', 'TXT'];
const kSyscalls = {
  A: 'queryA', AAAA: 'queryAaaa', ANY: 'queryAny', CAA: 'queryCaa', CNAME: 'queryCname', MX: 'queryMx',
  NAPTR: 'queryNaptr', NS: 'queryNs', PTR: 'queryPtr', SOA: 'querySoa', SRV: 'querySrv', TXT: 'queryTxt',
};

function queryError(code, syscall, hostname) {
  const err = new Error(`${syscall} ${code} ${hostname}`);
  err.errno = undefined;
  err.code = code;
  err.syscall = syscall;
  err.hostname = hostname;
  return err;
}

let servers = null;

function query(hostname, rrtype, options, syscall, list) {
  return op_dns_query_async(hostname, rrtype, list === undefined ? servers : list).then((result) => {
    if (typeof result === 'string') throw queryError(result, syscall, hostname);
    if ((rrtype === 'A' || rrtype === 'AAAA') && !(options && options.ttl)) {
      return result.map((r) => r.address);
    }
    return result;
  });
}

function reverseName(ip) {
  const family = isIP(ip);
  if (family === 4) return `${ip.split('.').reverse().join('.')}.in-addr.arpa`;
  const n = internal.require('net');
  void n;
  const [head, tail] = ip.split('::');
  const h = head ? head.split(':') : [];
  const t = tail !== undefined && tail ? tail.split(':') : [];
  const groups = tail === undefined ? h : [...h, ...Array(8 - h.length - t.length).fill('0'), ...t];
  const nibbles = groups.map((g) => g.padStart(4, '0')).join('').split('');
  return `${nibbles.reverse().join('.')}.ip6.arpa`;
}

function serversOf(self) {
  return self instanceof Resolver && self._servers !== null ? self._servers : undefined;
}

function resolvePromise(hostname, rrtype, options) {
  validateString(hostname, 'name');
  rrtype = rrtype === undefined ? 'A' : rrtype;
  validateString(rrtype, 'rrtype');
  if (!kRrtypes.includes(rrtype)) throw invalidArgValue('rrtype', rrtype);
  return query(hostname, rrtype, options, kSyscalls[rrtype], serversOf(this));
}

function reversePromise(ip) {
  validateString(ip, 'ip');
  if (isIP(ip) === 0) {
    const err = new Error(`getHostByAddr EINVAL ${ip}`);
    Object.assign(err, { code: 'EINVAL', syscall: 'getHostByAddr', hostname: ip });
    return Promise.reject(err);
  }
  return query(reverseName(ip), 'PTR', undefined, 'getHostByAddr', serversOf(this)).catch((err) => {
    err.message = err.message.replace(reverseName(ip), ip);
    err.hostname = ip;
    throw err;
  });
}

function callbackify(fn) {
  return function (...args) {
    const callback = args.pop();
    validateFunction(callback, 'callback');
    fn.apply(this, args).then((value) => callback(null, value), (err) => callback(err));
    return {};
  };
}

function resolve(hostname, rrtype, callback) {
  if (typeof rrtype === 'function') {
    callback = rrtype;
    rrtype = 'A';
  }
  validateFunction(callback, 'callback');
  resolvePromise.call(this, hostname, rrtype).then((value) => callback(null, value), (err) => callback(err));
  return {};
}

function typed(rrtype) {
  return function (hostname, options) {
    return resolvePromise.call(this, hostname, rrtype, options);
  };
}

function getServers() {
  if (servers !== null) return servers.slice();
  if (typeof op_dns_servers !== 'function') return [];
  return op_dns_servers();
}

function checkServers(list) {
  if (!Array.isArray(list)) throw invalidArgType('servers', 'an instance of Array', list);
  for (const s of list) {
    const host = s.startsWith('[') ? s.slice(1, s.indexOf(']')) : s.replace(/:\d+$/, '');
    if (isIP(host) === 0) throw invalidArgValue('servers', s);
  }
  return list.slice();
}

function setServers(list) {
  servers = checkServers(list);
}

const promiseApi = {
  lookup(hostname, options) {
    return new Promise((resolveFn, reject) => {
      const o = lookupOptions(options);
      lookup(hostname, options, (err, address, family) => {
        if (err) reject(err);
        else if (o.all) resolveFn(address);
        else resolveFn({ address, family });
      });
    });
  },
  lookupService(address, port) {
    return new Promise((resolveFn, reject) => {
      lookupService(address, port, (err, hostname, service) => (err ? reject(err) : resolveFn({ hostname, service })));
    });
  },
  resolve: resolvePromise,
  reverse: reversePromise,
  getServers,
  setServers,
};

const callbackApi = { resolve, reverse: callbackify(reversePromise) };

for (const type of kRrtypes) {
  const name = `resolve${type === 'AAAA' ? '6' : type === 'A' ? '4' : type[0] + type.slice(1).toLowerCase()}`;
  promiseApi[name] = typed(type);
  callbackApi[name] = callbackify(typed(type));
}

class Resolver {
  constructor() {
    this._servers = null;
  }
  cancel() {}
  getServers() {
    return this._servers === null ? getServers() : this._servers.slice();
  }
  setServers(list) {
    this._servers = checkServers(list);
  }
  setLocalAddress() {}
}
for (const name of Object.keys(callbackApi)) Resolver.prototype[name] = callbackApi[name];

class PromiseResolver extends Resolver {}
for (const name of Object.keys(promiseApi)) {
  if (name !== 'getServers' && name !== 'setServers') PromiseResolver.prototype[name] = promiseApi[name];
}
promiseApi.Resolver = PromiseResolver;

const errorCodes = {
  NODATA: 'ENODATA',
  FORMERR: 'EFORMERR',
  SERVFAIL: 'ESERVFAIL',
  NOTFOUND: 'ENOTFOUND',
  NOTIMP: 'ENOTIMP',
  REFUSED: 'EREFUSED',
  BADQUERY: 'EBADQUERY',
  BADNAME: 'EBADNAME',
  BADFAMILY: 'EBADFAMILY',
  BADRESP: 'EBADRESP',
  CONNREFUSED: 'ECONNREFUSED',
  TIMEOUT: 'ETIMEOUT',
  EOF: 'EOF',
  FILE: 'EFILE',
  NOMEM: 'ENOMEM',
  DESTRUCTION: 'EDESTRUCTION',
  BADSTR: 'EBADSTR',
  BADFLAGS: 'EBADFLAGS',
  NONAME: 'ENONAME',
  BADHINTS: 'EBADHINTS',
  NOTINITIALIZED: 'ENOTINITIALIZED',
  LOADIPHLPAPI: 'ELOADIPHLPAPI',
  ADDRGETNETWORKPARAMS: 'EADDRGETNETWORKPARAMS',
  CANCELLED: 'ECANCELLED',
};
Object.assign(promiseApi, errorCodes);

function setDefaultResultOrder(order) {
  if (order !== 'ipv4first' && order !== 'verbatim') {
    throw invalidArgValue('dnsOrder', order, "must be one of: 'verbatim', 'ipv4first'");
  }
  defaultOrder = order;
}

module.exports = {
  lookup,
  lookupService,
  Resolver,
  getDefaultResultOrder: () => defaultOrder,
  setDefaultResultOrder,
  getServers,
  setServers,
  ADDRCONFIG,
  V4MAPPED,
  ALL,
  ...callbackApi,
  ...errorCodes,
  promises: promiseApi,
};
