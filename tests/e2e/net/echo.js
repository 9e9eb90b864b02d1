// An echo server on loopback: data both ways, half-close, addresses, byte counts and the close sequence.
const net = require('net');
const { once } = require('events');

async function main() {
  const seen = [];
  const server = net.createServer((sock) => {
    seen.push(['connection', sock.remoteAddress, sock.remoteFamily, typeof sock.remotePort, sock.localPort === server.address().port]);
    sock.on('data', (d) => sock.write(d));
    sock.on('end', () => seen.push(['server end']));
    sock.on('close', (hadError) => seen.push(['server socket close', hadError]));
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port, family, address } = server.address();
  console.log('listening', family, address, port > 0);

  const client = net.connect({ port, host: '127.0.0.1' });
  console.log('connecting', client.connecting, client.readyState, client.pending);
  await once(client, 'connect');
  console.log('connected', client.connecting, client.readyState, client.remotePort === port, client.remoteAddress);
  client.setEncoding('utf8');
  let got = '';
  client.on('data', (d) => { got += d; });
  client.write('hello ');
  client.write(Buffer.from('binary '));
  client.end('world');
  await once(client, 'end');
  console.log('client got', JSON.stringify(got));
  const [hadError] = await once(client, 'close');
  console.log('client close', hadError, client.bytesRead, client.bytesWritten, client.destroyed, client.readyState);
  await new Promise((r) => server.getConnections((err, n) => { console.log('connections', err, n); r(); }));
  server.close(() => console.log('server closed', server.listening));
  await once(server, 'close');
  for (const s of seen) console.log(...s);
}
main();
