'use strict';
// The socket behind a request (req.socket, req.connection, res.socket): its addresses, state flags, one
// object for the requests of a kept-alive connection, setTimeout with a 'timeout' event, and destroy().
const http = require('http');

let first = null;
const server = http.createServer((req, res) => {
  const s = req.socket;
  if (req.url === '/info') {
    console.log('same objects', s === req.connection, s === res.socket, s === res.connection);
    console.log('remote', s.remoteAddress, s.remoteFamily, typeof s.remotePort, s.remotePort > 0);
    console.log('local', s.localAddress, s.localPort === server.address().port, s.address().port === server.address().port);
    console.log('flags', s.readable, s.writable, s.destroyed, s.encrypted, typeof s.setTimeout, typeof s.setNoDelay);
    first = s;
    res.end('info');
  } else if (req.url === '/again') {
    console.log('same socket on a kept-alive connection', s === first);
    res.end('again');
  } else if (req.url === '/timeout') {
    s.setTimeout(100, () => {
      console.log('timeout event');
      s.destroy();
    });
  } else if (req.url === '/destroy') {
    s.on('close', () => console.log('socket close, readable', s.readable, 'destroyed', s.destroyed));
    res.on('close', () => console.log('response close', res.writableFinished));
    s.destroy();
  }
});

function get(agent, path) {
  return new Promise((resolve) => {
    const req = http.get({ port: server.address().port, host: '127.0.0.1', path, agent }, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => {
        console.log(path, 'answered', body);
        resolve();
      });
    });
    req.on('error', (err) => {
      console.log(path, 'client error', err.code, err.message);
      resolve();
    });
  });
}

server.listen(0, '127.0.0.1', async () => {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  await get(agent, '/info');
  await get(agent, '/again');
  agent.destroy();
  await get(undefined, '/timeout');
  await get(undefined, '/destroy');
  server.close();
});
