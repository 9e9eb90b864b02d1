// https.createServer and https.request over loopback with a test-made certificate: sized and chunked
// answers, request bodies, keep-alive reuse through an Agent, and a client that does not trust the cert.
const https = require('https');
const { key, cert } = require('../certs')();

const server = https.createServer({ key, cert }, (req, res) => {
  let body = '';
  req.on('data', (d) => { body += d; });
  req.on('end', () => {
    res.setHeader('Content-Type', 'text/plain');
    res.setHeader('Set-Cookie', ['x=1', 'y=2']);
    if (req.url === '/stream') {
      res.write('a');
      res.write('b');
      res.end('c');
      return;
    }
    if (req.url === '/missing') {
      res.writeHead(404, { 'X-Why': 'nothing here' });
      res.end();
      return;
    }
    res.end(`${req.method} ${req.url} ${req.headers.host} ${body}`);
  });
});

server.listen(0, '127.0.0.1', async () => {
  const port = server.address().port;
  const agent = new https.Agent({ keepAlive: true, maxSockets: 1 });
  for (const [method, path, body] of [['GET', '/a'], ['POST', '/b', 'data'], ['GET', '/stream'], ['GET', '/missing']]) {
    await new Promise((resolve) => {
      const req = https.request({ host: 'localhost', port, path, method, ca: cert, agent }, (res) => {
        let text = '';
        res.on('data', (d) => { text += d; });
        res.on('end', () => {
          console.log(res.statusCode, res.statusMessage, res.headers['content-type'], res.headers['transfer-encoding'],
                      res.headers['set-cookie'], res.headers['x-why'], JSON.stringify(text.replace(/:\d+/, ':PORT')),
                      req.reusedSocket);
          resolve();
        });
      });
      req.end(body);
    });
  }
  agent.destroy();
  const untrusted = https.get({ host: 'localhost', port, agent: false });
  untrusted.on('error', (err) => {
    console.log('untrusted', err.code);
    server.close(() => console.log('closed'));
  });
});
