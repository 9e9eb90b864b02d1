// The HTTP client on sockets: streamed bodies, keep-alive reuse, maxSockets queueing, timeouts, AbortSignal,
// a peer that hangs up, an 'upgrade' handshake against a raw socket server, and https with a test-made cert.
const http = require('http');
const https = require('https');
const net = require('net');
const tls = require('tls');
const { once } = require('events');
const { key, cert } = require('../certs')();

function collect(res) {
  return new Promise((resolve) => {
    let body = '';
    res.setEncoding('utf8');
    res.on('data', (d) => { body += d; });
    res.on('end', () => resolve(body));
  });
}

// A raw HTTP server over net, so the exchange is the same under both runtimes.
function rawServer(handler) {
  const server = net.createServer((sock) => {
    let buf = '';
    sock.on('data', (d) => {
      buf += d;
      let end;
      while ((end = buf.indexOf('\r\n\r\n')) !== -1) {
        const head = buf.slice(0, end);
        const [line, ...rest] = head.split('\r\n');
        const headers = Object.fromEntries(rest.map((l) => [l.slice(0, l.indexOf(':')).toLowerCase(), l.slice(l.indexOf(':') + 1).trim()]));
        const len = Number(headers['content-length'] || 0);
        if (buf.length < end + 4 + len) break;  // the body is still on its way
        buf = buf.slice(end + 4);
        const body = buf.slice(0, len);
        buf = buf.slice(len);
        handler(sock, line, headers, body);
      }
    });
    sock.on('error', () => {});
  });
  return server;
}

async function main() {
  let connections = 0;
  const server = rawServer((sock, line, headers, body) => {
    const path = line.split(' ')[1];
    if (path === '/hang') return;
    if (path === '/cut') {
      sock.end('HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial');
      return;
    }
    if (path === '/ws') {
      sock.write(`HTTP/1.1 101 Switching Protocols\r\nUpgrade: ${headers.upgrade}\r\nConnection: Upgrade\r\n\r\nfirst-frame`);
      sock.on('data', (d) => sock.end(`echo ${d}`));
      return;
    }
    const text = `${line} conn=${headers.connection} body=${body}`;
    sock.write(`HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nX-Dup: 1\r\nX-Dup: 2\r\n` +
               `Transfer-Encoding: chunked\r\n\r\n${text.length.toString(16)}\r\n${text}\r\n0\r\n\r\n`);
  });
  server.on('connection', () => connections++);
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const port = server.address().port;

  // Sequential keep-alive requests share one connection.
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  for (const path of ['/one', '/two']) {
    const req = http.request({ port, host: '127.0.0.1', path, method: 'POST', agent }, () => {});
    req.end('ab');
    const [res] = await once(req, 'response');
    console.log(res.statusCode, res.headers['set-cookie'], res.headers['x-dup'], await collect(res), req.reusedSocket);
  }
  // With maxSockets 1, parallel requests wait for the socket.
  const parallel = ['/p1', '/p2', '/p3'].map((path) => new Promise((resolve) => {
    http.get({ port, host: '127.0.0.1', path, agent }, (res) => collect(res).then(resolve));
  }));
  console.log(await Promise.all(parallel), 'connections', connections);
  agent.destroy();

  // Timeouts, aborts, and a response cut short.
  const slow = http.get({ port, host: '127.0.0.1', path: '/hang', timeout: 100 });
  slow.on('timeout', () => {
    console.log('timeout');
    slow.destroy();
  });
  const [hangErr] = await once(slow, 'error');
  console.log('after timeout', hangErr.code, hangErr.message);

  const controller = new AbortController();
  const aborted = http.get({ port, host: '127.0.0.1', path: '/hang', signal: controller.signal });
  setTimeout(() => controller.abort(), 50);
  const [abortErr] = await once(aborted, 'error');
  console.log('abort', abortErr.name, abortErr.code, abortErr.message);

  const cut = http.get({ port, host: '127.0.0.1', path: '/cut' });
  const [cutRes] = await once(cut, 'response');
  cutRes.resume();
  const [cutErr] = await once(cutRes, 'error');
  console.log('cut', cutRes.aborted, cutErr.code, cutErr.message);

  // Upgrade: the socket and the bytes after the head go to the 'upgrade' listener.
  const up = http.request({ port, host: '127.0.0.1', path: '/ws', headers: { Connection: 'Upgrade', Upgrade: 'websocket' } });
  up.end();
  const [upRes, socket, head] = await once(up, 'upgrade');
  console.log('upgrade', upRes.statusCode, upRes.headers.upgrade, head.toString());
  socket.end('ping');
  let echoed = '';
  socket.on('data', (d) => { echoed += d; });
  await once(socket, 'end');
  console.log(echoed);

  const refused = http.get({ port: 1, host: '127.0.0.1' });
  const [refusedErr] = await once(refused, 'error');
  console.log(refusedErr.code, refusedErr.message);
  server.close();

  // https against a TLS server that speaks the same raw HTTP.
  const secure = tls.createServer({ key, cert }, (sock) => {
    sock.once('data', () => sock.end('HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecure'));
  });
  secure.listen(0, '127.0.0.1');
  await once(secure, 'listening');
  const sport = secure.address().port;
  const ok = https.get({ host: 'localhost', port: sport, ca: cert, agent: false });
  const [okRes] = await once(ok, 'response');
  console.log('https', okRes.statusCode, await collect(okRes), okRes.socket.encrypted === true);
  const bad = https.get({ host: 'localhost', port: sport, agent: false });
  const [badErr] = await once(bad, 'error');
  console.log('https untrusted', badErr.code);
  secure.close();
}
main();
