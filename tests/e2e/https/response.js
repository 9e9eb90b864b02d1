'use strict';
// An https server's requests: the socket is encrypted and reports its addresses, a response ended without
// writeHead still goes through it (wrappers see the status), a 204 keeps an explicit "Content-Length: 0",
// and close() lets the process end once the kept-alive connection is idle.
const https = require('https');
const makeCert = require('../certs.js');

const { key, cert } = makeCert();
const server = https.createServer({ key, cert }, (req, res) => {
  const s = req.socket;
  console.log(req.url, 'socket', s.encrypted, s.readable, s.writable, s.remoteAddress, s.localPort === server.address().port);
  const writeHead = res.writeHead;
  res.writeHead = function wrapped(...args) {
    console.log(req.url, 'writeHead seen', args[0]);
    return writeHead.apply(this, args);
  };
  if (req.url === '/204') {
    res.writeHead(204, { 'Content-Length': 0 });
    res.end();
    return;
  }
  res.statusCode = 202;
  res.end('ok');
});

function get(path) {
  return new Promise((resolve) => {
    https.get({ port: server.address().port, host: '127.0.0.1', path, rejectUnauthorized: false }, (res) => {
      console.log(path, res.statusCode, 'content-length', res.headers['content-length']);
      res.resume();
      res.on('end', resolve);
    });
  });
}

server.listen(0, '127.0.0.1', async () => {
  await get('/');
  await get('/204');
  server.close(() => console.log('closed'));
});
