// TLS over loopback: a verified connection with ALPN and SNI, then each way verification fails (Node's codes)
// and the opt-out, and a server that gets a non-TLS client.
const tls = require('tls');
const net = require('net');
const { once } = require('events');
const { key, cert } = require('../certs')();

async function main() {
  const server = tls.createServer({ key, cert, ALPNProtocols: ['h2', 'http/1.1'] }, (s) => {
    s.on('data', (d) => s.write(`echo:${d}`));
    s.on('end', () => s.end());
    s.on('error', () => {});
  });
  const clientErrors = [];
  server.on('tlsClientError', (err) => clientErrors.push(err.code));
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const port = server.address().port;

  const c = tls.connect({ port, host: '127.0.0.1', servername: 'localhost', ca: cert, ALPNProtocols: ['http/1.1'] });
  await once(c, 'secureConnect');
  const peer = c.getPeerCertificate();
  console.log('secure', c.authorized, c.authorizationError, c.alpnProtocol, c.encrypted, c.getProtocol());
  console.log('peer', peer.subject.CN, peer.subjectaltname, /^([0-9A-F]{2}:){31}[0-9A-F]{2}$/.test(peer.fingerprint256));
  let got = '';
  c.on('data', (d) => { got += d; });
  c.end('hi');
  await once(c, 'end');
  console.log('got', got);

  // Payloads of many records both ways.
  const big = tls.createServer({ key, cert }, (s) => s.pipe(s));
  big.listen(0, '127.0.0.1');
  await once(big, 'listening');
  const b = tls.connect({ port: big.address().port, host: '127.0.0.1', servername: 'localhost', ca: cert });
  const payload = Buffer.alloc(3 * 1024 * 1024 + 7, 'xyz');
  b.end(payload);
  const parts = [];
  b.on('data', (d) => parts.push(d));
  await once(b, 'end');
  console.log('large payload echoed intact', Buffer.concat(parts).equals(payload));
  big.close();

  const cases = [
    ['system store', { host: '127.0.0.1' }],
    ['wrong name', { host: '127.0.0.1', ca: cert, servername: 'example.com' }],
  ];
  for (const [name, options] of cases) {
    const bad = tls.connect({ port, ...options });
    bad.on('secureConnect', () => console.log(name, 'connected?!'));
    const [err] = await once(bad, 'error');
    console.log(name, err.code, err.message);
    if (err.reason) console.log('  reason', err.reason, err.host);
  }
  const lax = tls.connect({ port, host: '127.0.0.1', rejectUnauthorized: false });
  await once(lax, 'secureConnect');
  console.log('rejectUnauthorized false', lax.authorized, lax.authorizationError);
  lax.destroy();

  // A plain TCP client that speaks no TLS: the server reports it and keeps running.
  const plain = net.connect(port, '127.0.0.1', () => plain.end('GET / HTTP/1.1\r\n\r\n'));
  plain.on('error', () => {});
  plain.resume();
  await once(plain, 'close');
  console.log('plain client reported', clientErrors.includes('ERR_SSL_HTTP_REQUEST'));

  console.log(tls.checkServerIdentity('a.example.com', { subject: {}, subjectaltname: 'DNS:*.example.com' }));
  console.log(tls.checkServerIdentity('a.b.example.com', { subject: {}, subjectaltname: 'DNS:*.example.com' }).reason);
  console.log(tls.checkServerIdentity('host', { subject: { CN: 'host' } }));
  console.log(tls.DEFAULT_MIN_VERSION, tls.DEFAULT_MAX_VERSION, tls.rootCertificates.length > 0);
  server.close();
}
main();
