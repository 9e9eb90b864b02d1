'use strict';
// A handler receives the request body as one "data" event (a string after setEncoding), then "end" and
// "close"; an empty body gives only "end" and "close". The request line and headers arrive as sent.
const http = require('http');

const cases = [
  { method: 'POST', path: '/bytes', body: 'hello' },
  { method: 'PUT', path: '/text?x=1', body: 'héllo', encoding: 'utf8' },
  { method: 'GET', path: '/empty' },
];

const server = http.createServer((req, res) => {
  const c = cases.find((k) => req.url === k.path);
  const events = [];
  if (c.encoding) req.setEncoding(c.encoding);
  req.on('data', (chunk) => events.push(`data ${typeof chunk === 'string' ? 'string' : chunk.constructor.name} ${chunk}`));
  req.on('end', () => events.push(`end complete=${req.complete}`));
  req.on('close', () => {
    events.push('close');
    console.log(req.method, req.url, req.httpVersion, req.httpVersionMinor, req.headers['x-case'], events);
    res.end();
  });
});

server.listen(0, '127.0.0.1', async () => {
  const port = server.address().port;
  for (const c of cases) {
    await new Promise((resolve) => {
      const req = http.request(`http://127.0.0.1:${port}${c.path}`, { method: c.method }, (res) => {
        res.resume();
        res.on('end', resolve);
      });
      req.setHeader('X-Case', c.path);
      req.end(c.body);
    });
  }
  server.close();
});
