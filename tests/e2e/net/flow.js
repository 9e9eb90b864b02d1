// Backpressure both ways: a sender that respects write()'s return value against a reader that pauses, and a
// half-open connection that keeps writing after the peer's end.
const net = require('net');
const { once } = require('events');

async function main() {
  const total = 8 * 1024 * 1024;
  const chunk = Buffer.alloc(64 * 1024, 7);
  let drains = 0;
  const server = net.createServer((sock) => {
    let sent = 0;
    const pump = () => {
      while (sent < total) {
        sent += chunk.length;
        if (!sock.write(chunk)) {
          drains++;
          sock.once('drain', pump);
          return;
        }
      }
      sock.end();
    };
    pump();
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const c = net.connect(server.address().port, '127.0.0.1');
  let received = 0;
  let intact = true;
  c.pause();
  await new Promise((r) => setTimeout(r, 200));
  c.on('data', (d) => {
    received += d.length;
    if (!Buffer.alloc(d.length, 7).equals(d)) intact = false;
  });
  c.resume();
  await once(c, 'end');
  console.log('received', received === total, intact, 'sender waited for drain', drains > 0);
  await once(c, 'close');

  // allowHalfOpen: the server answers after the client's FIN.
  const half = net.createServer({ allowHalfOpen: true }, (sock) => {
    let text = '';
    sock.on('data', (d) => { text += d; });
    sock.on('end', () => {
      console.log('server saw end, writable', sock.writable);
      sock.end(`got ${text}`);
    });
  });
  half.listen(0, '127.0.0.1');
  await once(half, 'listening');
  const h = net.connect(half.address().port, '127.0.0.1');
  h.end('question');
  let answer = '';
  h.on('data', (d) => { answer += d; });
  await once(h, 'end');
  console.log('answer', answer);
  server.close();
  half.close();
}
main();
