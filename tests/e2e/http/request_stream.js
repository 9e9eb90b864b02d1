'use strict';
// Request bodies stream: the handler sees the first part of a body before the client has sent the rest,
// and a body cut short (the client closes, or half-closes, part-way) is never delivered as complete: the
// request gets 'aborted', then the response and the socket close, then an ECONNRESET "aborted" error, and
// a half-closed client is answered 400. The server keeps serving after each.
const http = require('http');
const net = require('net');

const steps = [];
let next;

const server = http.createServer((req, res) => {
  const log = (...a) => console.log(req.url, ...a);
  if (req.url === '/first-part') {
    // The client sends the rest only once it has seen the response head.
    let n = 0;
    req.once('data', (chunk) => {
      log('first data', chunk.length, 'complete', req.complete);
      res.writeHead(200, { 'content-type': 'text/plain' });
      res.flushHeaders();
    });
    req.on('data', (chunk) => { n += chunk.length; });
    req.on('end', () => {
      log('end', n, 'complete', req.complete);
      res.end(`got ${n}`);
    });
    return;
  }
  let n = 0;
  req.on('data', (c) => { n += c.length; });
  req.on('aborted', () => log('aborted', n, req.complete, req.aborted));
  req.on('error', (e) => log('request error', e.code, e.message));
  req.on('end', () => log('end (wrong)', n));
  req.on('close', () => { log('request close', req.destroyed); next(); });
  res.on('close', () => log('response close', res.writableEnded));
  req.socket.on('close', () => log('socket close'));
});

function raw(port, text, then) {
  const s = net.connect(port, '127.0.0.1', () => {
    s.write(text);
    then(s);
  });
  let got = '';
  s.on('data', (d) => { got += d; });
  s.on('close', () => { if (got) console.log('client got', JSON.stringify(got.split('\r\n')[0])); });
  s.on('error', () => {});
  return s;
}

server.listen(0, '127.0.0.1', () => {
  const port = server.address().port;
  steps.push(() => {
    const req = http.request({ port, host: '127.0.0.1', method: 'POST', path: '/first-part',
      headers: { 'content-length': 2000 } }, (res) => {
      console.log('client status', res.statusCode);
      req.end('b'.repeat(1000));
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => { console.log('client body', body); next(); });
    });
    req.write('a'.repeat(1000));
  });
  const head = 'POST /cut HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n' + 'a'.repeat(600);
  steps.push(() => raw(port, head, (s) => setTimeout(() => s.destroy(), 200)));
  steps.push(() => raw(port, head.replace('/cut', '/half-closed'), (s) => setTimeout(() => s.end(), 200)));
  steps.push(() => setTimeout(next, 200));
  steps.push(() => {
    console.log('still serving:', server.listening);
    server.close();
  });
  next = () => steps.shift()();
  next();
});
