// A WebSocket handshake through the server's 'upgrade' event and the client's, then one masked text frame
// each way over the upgraded sockets; a CONNECT request reaches 'connect' with its socket; a plain request
// on the same server is still answered normally.
const http = require('http');
const crypto = require('crypto');
const { once } = require('events');

function frame(text, mask) {
  const payload = Buffer.from(text);
  const head = Buffer.from([0x81, (mask ? 0x80 : 0) | payload.length]);
  if (!mask) return Buffer.concat([head, payload]);
  const key = Buffer.from([1, 2, 3, 4]);
  return Buffer.concat([head, key, payload.map((b, i) => b ^ key[i % 4])]);
}

function unframe(buf) {
  const masked = (buf[1] & 0x80) !== 0;
  const len = buf[1] & 0x7f;
  if (!masked) return buf.subarray(2, 2 + len).toString();
  const key = buf.subarray(2, 6);
  return Buffer.from(buf.subarray(6, 6 + len).map((b, i) => b ^ key[i % 4])).toString();
}

async function main() {
  const server = http.createServer((req, res) => res.end(`plain ${req.url}`));
  server.on('upgrade', (req, socket, head) => {
    console.log('server upgrade', req.method, req.url, req.headers.upgrade, 'head bytes', head.length);
    const accept = crypto.createHash('sha1')
      .update(`${req.headers['sec-websocket-key']}258EAFA5-E914-47DA-95CA-C5AB0DC85B11`).digest('base64');
    socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
                 `Sec-WebSocket-Accept: ${accept}\r\n\r\n`);
    const onFrame = (buf) => socket.end(frame(`echo: ${unframe(buf)}`, false));
    if (head.length > 0) onFrame(head);
    else socket.once('data', onFrame);
  });
  server.on('connect', (req, socket) => {
    console.log('server connect', req.method, req.url);
    socket.end('HTTP/1.1 200 Connection Established\r\n\r\ntunnel');
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const port = server.address().port;

  const key = crypto.randomBytes(16).toString('base64');
  const req = http.request({
    port, host: '127.0.0.1', path: '/chat',
    headers: { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Key': key, 'Sec-WebSocket-Version': '13' },
  });
  req.end();
  const [res, socket] = await once(req, 'upgrade');
  const expected = crypto.createHash('sha1').update(`${key}258EAFA5-E914-47DA-95CA-C5AB0DC85B11`).digest('base64');
  console.log('client upgrade', res.statusCode, res.headers.upgrade, res.headers['sec-websocket-accept'] === expected);
  socket.write(frame('hello', true));
  const [reply] = await once(socket, 'data');
  console.log('client got', unframe(reply));
  socket.destroy();

  const tunnel = http.request({ port, host: '127.0.0.1', method: 'CONNECT', path: 'example.test:443' });
  tunnel.end();
  const [tres, tsock, thead] = await once(tunnel, 'connect');
  console.log('client connect', tres.statusCode, thead.toString());
  tsock.destroy();

  const plain = http.get({ port, host: '127.0.0.1', path: '/after', agent: false });
  const [pres] = await once(plain, 'response');
  pres.setEncoding('utf8');
  const [text] = await once(pres, 'data');
  console.log(pres.statusCode, text);
  server.close();
}
main();
