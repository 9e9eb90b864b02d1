// Socket throughput on loopback: run with zelk and with node (bench/net.sh does both, with a minimal
// environment). Each runtime serves and loads itself in one process.
//   zelk bench/net.js [scale] [certdir]   scale multiplies the amounts (default 1); certdir holds key.pem and
//                                          cert.pem for the https case (skipped without it)
const net = require('net');
const fs = require('fs');
const path = require('path');

const now = () => performance.now();
const scale = Number(process.argv[2]) || 1;
const certDir = process.argv[3];

function report(label, ms, bytes, ops) {
  const mbps = bytes / 1048576 / (ms / 1000);
  console.log(`${label.padEnd(46)} ${ms.toFixed(0).padStart(7)} ms  ${mbps.toFixed(0).padStart(6)} MB/s  ${ops} ops`);
}

// TCP echo under load: 50 clients each send 2 MB in 16 KB writes (respecting write()'s return value) to an
// echo server and wait for all of it to come back.
function echo() {
  return new Promise((resolve) => {
    const clients = 50;
    const perClient = Math.round(2 * 1048576 * scale);
    const chunk = Buffer.alloc(16384, 120);
    const server = net.createServer((sock) => sock.pipe(sock));
    server.listen(0, '127.0.0.1', () => {
      const port = server.address().port;
      const start = now();
      let done = 0;
      for (let i = 0; i < clients; i++) {
        const c = net.connect(port, '127.0.0.1');
        let sent = 0;
        let got = 0;
        const pump = () => {
          while (sent < perClient) {
            sent += chunk.length;
            if (!c.write(chunk)) {
              c.once('drain', pump);
              return;
            }
          }
        };
        c.on('connect', pump);
        c.on('data', (d) => {
          got += d.length;
          if (got >= perClient) c.destroy();
        });
        c.on('close', () => {
          if (++done === clients) {
            report(`tcp echo, ${clients} clients x ${(perClient / 1048576).toFixed(0)} MB`, now() - start, 2 * clients * perClient, clients);
            server.close();
            resolve();
          }
        });
      }
    });
  });
}

// https GET of 1 MB, 200 times one after another through a keep-alive agent, from a TLS server in the
// same process that answers with a fixed response.
function httpsGet() {
  if (!certDir) return Promise.resolve();
  const tls = require('tls');
  const https = require('https');
  const key = fs.readFileSync(path.join(certDir, 'key.pem'));
  const cert = fs.readFileSync(path.join(certDir, 'cert.pem'));
  const body = Buffer.alloc(1048576, 97);
  const response = Buffer.concat([Buffer.from(`HTTP/1.1 200 OK\r\nContent-Length: ${body.length}\r\n\r\n`), body]);
  return new Promise((resolve) => {
    const server = tls.createServer({ key, cert }, (sock) => {
      let pending = '';
      sock.on('data', (d) => {
        pending += d;
        let end;
        while ((end = pending.indexOf('\r\n\r\n')) !== -1) {
          pending = pending.slice(end + 4);
          sock.write(response);
        }
      });
      sock.on('error', () => {});
    });
    server.listen(0, '127.0.0.1', async () => {
      const port = server.address().port;
      const agent = new https.Agent({ keepAlive: true, maxSockets: 1 });
      const count = Math.round(200 * scale);
      const start = now();
      let bytes = 0;
      for (let i = 0; i < count; i++) {
        bytes += await new Promise((res, rej) => {
          https.get({ host: '127.0.0.1', port, path: '/', ca: cert, servername: 'localhost', agent }, (r) => {
            let n = 0;
            r.on('data', (d) => { n += d.length; });
            r.on('end', () => res(n));
          }).on('error', rej);
        });
      }
      report(`https GET 1 MB x ${count}`, now() - start, bytes, count);
      agent.destroy();
      server.close();
      resolve();
    });
  });
}

echo().then(httpsGet);
