// Idle timeouts, ref/unref and Unix domain sockets.
const net = require('net');
const os = require('os');
const path = require('path');
const fs = require('fs');
const { once } = require('events');

async function main() {
  const server = net.createServer((sock) => {
    sock.unref();
    sock.on('data', (d) => sock.write(d));
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const c = net.connect(server.address().port, '127.0.0.1');
  await once(c, 'connect');
  c.setTimeout(100);
  console.log('timeout set', c.timeout);
  await once(c, 'timeout');
  console.log('timed out, still open', !c.destroyed);
  c.setTimeout(0);
  c.destroy();
  await once(c, 'close');

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'net-'));
  const sockPath = path.join(dir, 's.sock');
  const unix = net.createServer((sock) => sock.end('over a unix socket'));
  unix.listen(sockPath);
  await once(unix, 'listening');
  console.log('unix address is the path', unix.address() === sockPath);
  const u = net.connect(sockPath);
  let text = '';
  u.on('data', (d) => { text += d; });
  await once(u, 'end');
  console.log(text);
  unix.close();
  await once(unix, 'close');
  fs.rmSync(dir, { recursive: true, force: true });

  // A server and a connection that are unref'd do not keep the process alive.
  c.destroy();
  const idle = net.connect(server.address().port, '127.0.0.1');
  await once(idle, 'connect');
  idle.unref();
  server.unref();
  process.on('exit', () => console.log('exited with an idle unref\'d connection open'));
}
main();
