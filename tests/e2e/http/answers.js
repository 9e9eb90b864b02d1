'use strict';
// Answers always reach the client: a numeric-string status is taken, an invalid one throws before the
// response changes state (so the handler can still answer); a second listen() throws; the server's limits
// have Node's defaults and can be set.
const http = require('http');

const server = http.createServer((req, res) => {
  if (req.url === '/string') {
    res.statusCode = '201';
    res.end('made');
    return;
  }
  if (req.url === '/bad') {
    res.statusCode = 'abc';
    try {
      res.end('x');
    } catch (err) {
      console.log('end threw', err.name, err.code, err.message, res.writableEnded, res.headersSent);
    }
    try {
      res.writeHead(1000);
    } catch (err) {
      console.log('writeHead threw', err.code, err.message);
    }
    res.statusCode = 202;
    res.end('after');
  }
});

console.log('defaults', server.headersTimeout, server.requestTimeout, server.keepAliveTimeout, server.timeout,
  server.maxHeadersCount, server.maxRequestsPerSocket, http.maxHeaderSize);
const custom = http.createServer({ headersTimeout: 1000, requestTimeout: 2000, keepAliveTimeout: 3000 });
console.log('options', custom.headersTimeout, custom.requestTimeout, custom.keepAliveTimeout);
try {
  http.createServer({ headersTimeout: 'x' });
} catch (err) {
  console.log('bad option', err.code);
}

server.listen(0, '127.0.0.1', async () => {
  try {
    server.listen(0, '127.0.0.1');
  } catch (err) {
    console.log('second listen', err.code, err.message);
  }
  server.keepAliveTimeout = 1234;
  server.setTimeout(5000);
  console.log('set', server.keepAliveTimeout, server.timeout);
  const base = `http://127.0.0.1:${server.address().port}`;
  for (const path of ['/string', '/bad']) {
    const r = await fetch(base + path);
    console.log(path, r.status, await r.text());
  }
  server.close(() => {
    // A closed server may listen again.
    server.listen(0, '127.0.0.1', () => {
      console.log('listening again', server.listening);
      server.close();
    });
  });
});
