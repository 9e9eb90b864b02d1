// Failures surface as 'error' events with Node's codes and the process keeps going.
const net = require('net');
const { once } = require('events');

async function main() {
  // Nothing listens on a port we just released.
  const probe = net.createServer().listen(0, '127.0.0.1');
  await once(probe, 'listening');
  const freePort = probe.address().port;
  probe.close();
  await once(probe, 'close');

  const refused = net.connect(freePort, '127.0.0.1');
  const [err] = await once(refused, 'error');
  console.log(err.message === `connect ECONNREFUSED 127.0.0.1:${freePort}`, err.code, err.errno, err.syscall,
              err.address, err.port === freePort);
  const [hadError] = await once(refused, 'close');
  console.log('close after refusal', hadError, refused.destroyed);

  // Two servers on one port.
  const a = net.createServer().listen(0, '127.0.0.1');
  await once(a, 'listening');
  const b = net.createServer().listen(a.address().port, '127.0.0.1');
  const [inUse] = await once(b, 'error');
  console.log(inUse.message === `listen EADDRINUSE: address already in use 127.0.0.1:${a.address().port}`,
              inUse.code, inUse.syscall, inUse.errno);
  a.close();

  for (const port of [-1, 65536, 1.5, '70000']) {
    try {
      net.connect(port, '127.0.0.1');
    } catch (e) {
      console.log(e.name, e.code, e.message);
    }
  }

  // The peer goes away in the middle: the reader sees the end, a later write fails with EPIPE or ECONNRESET.
  const server = net.createServer((s) => s.destroy()).listen(0, '127.0.0.1');
  await once(server, 'listening');
  const c = net.connect(server.address().port, '127.0.0.1');
  c.on('error', (e) => console.log('write error code is', ['EPIPE', 'ECONNRESET'].includes(e.code)));
  c.resume();
  await once(c, 'end');
  console.log('peer closed');
  c.write('late');
  await new Promise((resolve) => c.on('close', resolve));
  server.close();

  // Closing a server that is not running.
  net.createServer().close((e) => console.log(e.code, e.message));
}
main();
