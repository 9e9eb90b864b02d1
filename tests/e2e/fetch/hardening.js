'use strict';
// Request framing stays the client's: a caller's content-length must match the body, headers that would
// change the framing are refused, and a caller's host is not sent. URLs with credentials are refused, a
// refused connection says ECONNREFUSED, and an aborted fetch stops its download and lets the process end.
const http = require('http');

const seen = [];
let endless;
const server = http.createServer((req, res) => {
  if (req.url.startsWith('/redirect')) {
    const to = req.url === '/redirect-other' ? `http://localhost:${server.address().port}/landing` : '/landing';
    res.writeHead(302, { location: to });
    res.end();
    return;
  }
  if (req.url === '/landing') {
    res.end(`${req.headers['proxy-authorization'] || '-'} ${req.headers.authorization || '-'} ${req.headers['x-other']}`);
    return;
  }
  if (req.url === '/endless') {
    res.writeHead(200);
    const chunk = Buffer.alloc(64 * 1024, 'x');
    endless = setInterval(() => res.write(chunk), 5);
    return;
  }
  let body = '';
  req.on('data', (c) => (body += c));
  req.on('end', () => {
    seen.push(`${req.method} ${req.url} cl=${req.headers['content-length']} host-is-real=${req.headers.host.startsWith('127.0.0.1')} body=${body.length}`);
    res.end('ok');
  });
});

async function attempt(what, url, init) {
  try {
    const r = await fetch(url, init);
    console.log(what, r.status, await r.text());
  } catch (err) {
    const c = err.cause;
    console.log(what, err.name, err.message, c && c.name, c && c.code, c && c.message);
  }
}

server.listen(0, '127.0.0.1', async () => {
  const port = server.address().port;
  const base = `http://127.0.0.1:${port}`;
  const smuggle = 'AAAAGET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n';
  // Meant to differ from node 20, whose fetch never settles here: the mismatch is refused before sending.
  await attempt('short content-length', base + '/a', { method: 'POST', headers: { 'Content-Length': '4' }, body: smuggle });
  await attempt('matching content-length', base + '/b', { method: 'POST', headers: { 'Content-Length': '5' }, body: 'hello' });
  await attempt('bad content-length', base + '/c', { method: 'POST', headers: { 'Content-Length': 'x' }, body: 'hello' });
  for (const name of ['Transfer-Encoding', 'Keep-Alive', 'Upgrade']) {
    await attempt(name, base + '/d', { method: 'POST', headers: { [name]: 'chunked' }, body: 'hello' });
  }
  await attempt('expect', base + '/e', { method: 'POST', headers: { Expect: '100-continue' }, body: 'x' });
  await attempt('connection close', base + '/f', { headers: { Connection: 'close' } });
  await attempt('connection other', base + '/g', { headers: { Connection: 'upgrade' } });
  await attempt('host', base + '/h', { headers: { Host: 'evil.example' } });
  await attempt('next', base + '/i');
  try {
    await fetch(`http://user:pass@127.0.0.1:${port}/`);
  } catch (err) {
    console.log('credentials', err.name, err.message.replace(String(port), 'PORT'));
  }
  console.log(seen);
  const credentials = { 'Proxy-Authorization': 'Basic cA==', Authorization: 'Basic YQ==', 'X-Other': 'kept' };
  for (const path of ['/redirect-same', '/redirect-other']) {
    const r = await fetch(base + path, { headers: credentials });
    console.log(path, r.status, r.redirected, await r.text());
  }

  const started = Date.now();
  try {
    const r = await fetch(base + '/endless', { signal: AbortSignal.timeout(300) });
    await r.arrayBuffer();
  } catch (err) {
    console.log('aborted', err.name, Date.now() - started < 5000);
  }
  clearInterval(endless);
  server.close(() => {
    const closed = http.createServer().listen(0, '127.0.0.1', () => {
      const p = closed.address().port;
      closed.close(async () => {
        try {
          await fetch(`http://127.0.0.1:${p}/`);
        } catch (err) {
          const c = err.cause;
          console.log('refused', err.message, c.code, c.message.replace(String(p), 'PORT'), c.errno, c.syscall, c.address, c.port === p);
        }
      });
    });
  });
});
// node-differs: zelk's fetch refuses framing headers and credentials with its own errors and codes (node's undici has its own); under node 20 this case does not finish within the harness's time-out
