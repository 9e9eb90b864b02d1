'use strict';
// Response bodies stream: chunked transfer-encoding without a content-length, write() returning false
// under backpressure and 'drain' once the client reads, a file piped into a response, end() passing
// through writeHead (so wrappers of it see the status), an explicit "Content-Length: 0" kept on a 204, and
// flushHeaders sending the head before the body.
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const net = require('net');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'resbody-'));
const file = path.join(dir, 'big.bin');
fs.writeFileSync(file, Buffer.alloc(3 * 1024 * 1024, 7));

const handlers = {
  '/chunked': (req, res) => {
    res.write('one,');
    setTimeout(() => res.end('two'), 50);
  },
  '/backpressure': (req, res) => {
    const chunk = Buffer.alloc(64 * 1024, 1);
    let writes = 0;
    while (res.write(chunk)) {
      writes++;
      if (writes > 10000) break;
    }
    console.log('write returned false', writes < 10000, 'needDrain', res.writableNeedDrain);
    res.once('drain', () => {
      console.log('drain');
      res.end();
    });
  },
  '/file': (req, res) => {
    res.setHeader('content-type', 'application/octet-stream');
    fs.createReadStream(file).pipe(res);
    res.on('finish', () => console.log('file response finished'));
  },
  '/wrapped': (req, res) => {
    const writeHead = res.writeHead;
    res.writeHead = function wrapped(...args) {
      console.log('writeHead called with', args[0], 'statusCode', res.statusCode);
      return writeHead.apply(this, args);
    };
    res.statusCode = 201;
    res.end('made');
  },
  '/no-content': (req, res) => {
    res.writeHead(204, { 'Content-Length': 0 });
    res.end();
  },
  '/flush': (req, res) => {
    res.setHeader('x-early', 'yes');
    res.flushHeaders();
    console.log('headersSent after flushHeaders', res.headersSent);
    setTimeout(() => res.end('late body'), 100);
  },
};

const server = http.createServer((req, res) => handlers[req.url](req, res));

function get(port, url, slow) {
  return new Promise((resolve) => {
    http.get({ port, host: '127.0.0.1', path: url }, (res) => {
      const h = res.headers;
      console.log(url, res.statusCode, 'transfer-encoding', h['transfer-encoding'], 'content-length',
        h['content-length'], h['x-early'] ? 'x-early ' + h['x-early'] : '');
      let n = 0;
      let text = '';
      if (slow) {
        res.pause();
        setTimeout(() => res.resume(), 300);
      }
      res.on('data', (d) => {
        n += d.length;
        if (n < 100) text += d;
      });
      res.on('end', () => {
        console.log(url, 'received', n, n < 100 ? JSON.stringify(text) : '');
        resolve();
      });
    });
  });
}

// The wire form of a chunked answer, read raw.
function rawChunked(port) {
  return new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1', () => s.write('GET /chunked HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n'));
    let got = '';
    s.on('data', (d) => { got += d; });
    s.on('end', () => {
      const body = got.slice(got.indexOf('\r\n\r\n') + 4);
      console.log('chunked wire body', JSON.stringify(body));
      resolve();
    });
  });
}

server.listen(0, '127.0.0.1', async () => {
  const port = server.address().port;
  await get(port, '/chunked');
  await rawChunked(port);
  await get(port, '/backpressure', true);
  await get(port, '/file');
  await get(port, '/wrapped');
  await get(port, '/no-content');
  await get(port, '/flush');
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
});
