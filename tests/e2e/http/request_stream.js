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
  if (req.url === '/a' || req.url === '/stream' || req.url === '/early' || req.url === '/http10') {
    let n = 0;
    req.on('data', (c) => { n += c.length; });
    req.on('end', () => {
      if (req.url === '/stream') {
        res.write('s1');
        setTimeout(() => res.end('s2'), 20);
      } else if (req.url !== '/early') {
        res.end(`${req.method} ${req.url} ${n}`);
      }
    });
    if (req.url === '/early') res.end('early answer');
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
  // Pipelined on one connection: a chunked body in two parts, a streamed answer, an answer given before its
  // body has arrived (the rest is read and dropped), then HEAD and HTTP/1.0 requests behind it.
  steps.push(() => {
    const s = net.connect(port, '127.0.0.1');
    let got = '';
    s.on('data', (d) => { got += d; });
    s.on('end', () => {
      console.log('pipelined statuses', got.match(/HTTP\/1\.[01] \d+/g).map((l) => l.slice(9)).join(', '));
      for (const part of ['POST /a 8', '2\r\ns1\r\n2\r\ns2\r\n0\r\n\r\n', 'early answer', 'GET /http10 0']) {
        console.log('pipelined answer has', JSON.stringify(part), got.includes(part));
      }
      next();
    });
    s.write('POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n');
    setTimeout(() => {
      s.write('3\r\nabc\r\n0\r\n\r\nGET /stream HTTP/1.1\r\nHost: x\r\n\r\n' +
              'POST /early HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n12345');
      setTimeout(() => s.write('67890HEAD /stream HTTP/1.1\r\nHost: x\r\n\r\nGET /http10 HTTP/1.0\r\n\r\n'), 100);
    }, 100);
  });
  steps.push(() => setTimeout(next, 200));
  steps.push(() => {
    console.log('still serving:', server.listening);
    server.close();
  });
  next = () => steps.shift()();
  next();
});
