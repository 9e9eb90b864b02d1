'use strict';
// What the client sees of each way of answering: writeHead with a header object, a set-cookie array as two
// header lines, a HEAD answer without body, a listener that throws (500), and a redirect that is not
// followed.
const http = require('http');

process.on('uncaughtException', (err) => console.log('uncaught', err.message));

const handlers = {
  '/head404': (req, res) => {
    res.writeHead(404, { 'X-Thing': 'yes' });
    res.end('not here');
  },
  '/cookies': (req, res) => {
    res.setHeader('Set-Cookie', ['a=1', 'b=2']);
    res.end('two');
  },
  '/head': (req, res) => {
    res.setHeader('Content-Type', 'text/plain');
    res.end('body that HEAD must not carry');
  },
  '/throw': () => {
    throw new Error('handler failed');
  },
  '/redirect': (req, res) => {
    res.writeHead(302, 'Elsewhere', ['Location', '/target']);
    res.end();
  },
};

const server = http.createServer((req, res) => handlers[req.url](req, res));

const requests = [['GET', '/head404'], ['GET', '/cookies'], ['HEAD', '/head'], ['GET', '/throw'], ['GET', '/redirect']];

server.listen(0, '127.0.0.1', async () => {
  const port = server.address().port;
  for (const [method, path] of requests) {
    await new Promise((resolve) => {
      http.request(`http://127.0.0.1:${port}${path}`, { method }, (res) => {
        // The framing and connection headers depend on the server's choices; the rest must arrive as sent.
        const skip = ['date', 'connection', 'keep-alive', 'transfer-encoding', 'content-length'];
        const raw = [];
        for (let i = 0; i < res.rawHeaders.length; i += 2) {
          const name = res.rawHeaders[i].toLowerCase();
          if (!skip.includes(name)) raw.push(`${name}: ${res.rawHeaders[i + 1]}`);
        }
        let body = '';
        res.setEncoding('utf8');
        res.on('data', (d) => { body += d; });
        res.on('end', () => {
          console.log(method, path, res.statusCode, res.statusMessage, raw, JSON.stringify(body));
          resolve();
        });
      }).end();
    });
  }
  server.close(() => console.log('closed'));
});
// node-differs: zelk answers 500 when a request listener throws (the error still reaches 'uncaughtException'); node leaves that request unanswered, so under node this case never ends
