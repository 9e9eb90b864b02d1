'use strict';
// The client functions over the global fetch, here replaced by a recording stand-in so that the requests
// they make and the messages they build can be checked without a network: the URL from the input forms,
// the upper-cased method, the written body, manual redirects, the response message, and the error cause.
const http = require('http');

class FakeHeaders {
  constructor() { this.map = new Map(); }
  set(name, value) { this.map.set(name.toLowerCase(), [String(value)]); }
  append(name, value) {
    const key = name.toLowerCase();
    this.map.set(key, [...(this.map.get(key) || []), String(value)]);
  }
  get(name) {
    const v = this.map.get(name.toLowerCase());
    return v === undefined ? null : v.join(', ');
  }
  getSetCookie() { return this.map.get('set-cookie') || []; }
  forEach(fn) { for (const [k] of [...this.map].sort()) fn(this.get(k), k); }
}

const answers = [];
globalThis.Headers = FakeHeaders;
globalThis.fetch = (url, init) => {
  const body = init.body === undefined ? 'none' : Buffer.from(init.body).toString();
  console.log('fetch', url, init.method, init.redirect, [...init.headers.map.keys()], body);
  return answers.shift()();
};

function reply(status, statusText, pairs, text) {
  return () => {
    const headers = new FakeHeaders();
    for (const [k, v] of pairs) headers.append(k, v);
    const bytes = new TextEncoder().encode(text);
    return Promise.resolve({ status, statusText, headers, arrayBuffer: async () => bytes.buffer });
  };
}

const steps = [
  () => {
    answers.push(reply(302, 'Found', [['location', '/b'], ['set-cookie', 'a=1'], ['set-cookie', 'b=2'], ['X-Z', 'z']], 'moved'));
    http.get('http://example.test/a?b=1', { headers: { 'X-Test': 1 } }, (res) => {
      console.log(res.statusCode, res.statusMessage, res.httpVersion, res.url, res.headers, res.rawHeaders);
      res.setEncoding('utf8');
      res.on('data', (chunk) => console.log('data', chunk));
      res.on('end', next);
    });
  },
  () => {
    answers.push(reply(200, 'OK', [], ''));
    const req = http.request({ hostname: 'h.test', port: 8080, path: '/p', method: 'post' }, (res) => {
      res.on('end', () => { console.log('end', res.statusCode, res.complete); next(); });
      res.resume();
    });
    req.setHeader('Content-Type', 'text/plain');
    console.log(req.getHeader('content-type'), req.getHeader('missing'));
    console.log(req.write('ab'));
    req.end('c');
  },
  () => {
    const cause = Object.assign(new Error('connect ECONNREFUSED 127.0.0.1:1'), { code: 'ECONNREFUSED' });
    answers.push(() => Promise.reject(Object.assign(new TypeError('fetch failed'), { cause })));
    http.get(new URL('http://127.0.0.1:1/')).on('error', (err) => {
      console.log('error', err.code, err.message);
      next();
    });
  },
];

function next() {
  const step = steps.shift();
  if (step) step();
}
next();
