// Response bodies stream from the network: the head arrives before the body, a reader gets the body in
// parts while the server is still sending, a slow reader keeps memory bounded, `new Response(res.body)`
// passes a body on, and a ReadableStream can be a request body (sent chunked as the stream gives it).
const net = require('net');

// A raw HTTP server, so that what it sends and when is exactly what the case says.
let release;
const server = net.createServer((socket) => {
  let received = Buffer.alloc(0);
  socket.on('data', (chunk) => {
    received = Buffer.concat([received, chunk]);
    const end = received.indexOf('\r\n\r\n');
    if (end < 0) return;
    const head = received.subarray(0, end).toString();
    let body = '';
    if (/transfer-encoding: *chunked/i.test(head)) {
      // A streamed upload may come chunked: wait for the last chunk, then join the others.
      const last = received.indexOf('\r\n0\r\n\r\n', end);
      if (last < 0) return;
      let at = end + 4;
      while (at < last + 2) {
        const eol = received.indexOf('\r\n', at);
        const size = parseInt(received.subarray(at, eol).toString(), 16);
        body += received.subarray(eol + 2, eol + 2 + size).toString();
        at = eol + 2 + size + 2;
      }
      received = received.subarray(last + 7);
    } else {
      const length = Number(/content-length: *(\d+)/i.exec(head)?.[1] ?? 0);
      if (received.length < end + 4 + length) return;
      body = received.subarray(end + 4, end + 4 + length).toString();
      received = received.subarray(end + 4 + length);
    }
    answer(head.split(' ')[1], body, socket);
  });
  socket.on('error', () => {});
});

function answer(path, body, socket) {
  const reply = (text, extra = '') => socket.write(`HTTP/1.1 200 OK\r\ncontent-type: text/plain\r\n${extra}` +
    `content-length: ${Buffer.byteLength(text)}\r\n\r\n${text}`);
  if (path === '/slow') {
    socket.write('HTTP/1.1 200 OK\r\ncontent-type: text/plain\r\ntransfer-encoding: chunked\r\n\r\n' +
      'b\r\nfirst part;\r\n');
    release = () => socket.write('b\r\nsecond part\r\n0\r\n\r\n');
  } else if (path === '/big') {
    // 64 MB in 64 KB pieces, written as the socket drains.
    const piece = Buffer.alloc(65536, 'x');
    let left = 1024;
    socket.write(`HTTP/1.1 200 OK\r\ncontent-length: ${piece.length * left}\r\n\r\n`);
    const pump = () => {
      while (left > 0) {
        left--;
        if (!socket.write(piece)) return socket.once('drain', pump);
      }
      return undefined;
    };
    pump();
  } else if (path === '/echo') {
    reply(`got ${body}`);
  } else if (path === '/count') {
    reply(`got ${body.length} bytes`);
  } else {
    reply('plain');
  }
}

server.listen(0, '127.0.0.1', async () => {
  const base = `http://127.0.0.1:${server.address().port}`;

  // The head arrives while the body is still being sent.
  const slow = await fetch(`${base}/slow`);
  console.log('head', slow.status, slow.headers.get('content-type'), slow.bodyUsed);
  const reader = slow.body.getReader();
  const dec = new TextDecoder();
  const first = await reader.read();
  console.log('first read', dec.decode(first.value));
  release();
  let rest = '';
  for (;;) {
    const { value, done } = await reader.read();
    if (done) break;
    rest += dec.decode(value);
  }
  console.log('rest', rest, slow.bodyUsed);

  // A large body read slowly: memory stays far below the body's size.
  const big = await fetch(`${base}/big`);
  const bigReader = big.body.getReader();
  let total = 0;
  const before = process.memoryUsage().rss;
  let peak = before;
  for (let n = 0; ; n++) {
    const { value, done } = await bigReader.read();
    if (done) break;
    total += value.byteLength;
    if (n % 64 === 0) {
      await new Promise((r) => setTimeout(r, 1));
      peak = Math.max(peak, process.memoryUsage().rss);
    }
  }
  // node-differs-line "big": node's fetch reads ahead of its reader without bound (here its memory grows by
  // about 55 MB); this runtime pauses the transfer instead.
  console.log('big', total, peak - before < 48 * 1024 * 1024);

  // A body passed on to a new Response, and piped through a transform.
  const passed = new Response((await fetch(`${base}/plain`)).body, { headers: { 'x-kind': 'passed' } });
  console.log('passed', passed.headers.get('x-kind'), await passed.text());
  const upper = (await fetch(`${base}/plain`)).body
    .pipeThrough(new TextDecoderStream())
    .pipeThrough(new TransformStream({ transform(chunk, c) { c.enqueue(chunk.toUpperCase()); } }));
  let shouted = '';
  for await (const s of upper) shouted += s;
  console.log('piped', shouted);

  // clone() of a streamed body gives both copies all of it.
  const original = await fetch(`${base}/plain`);
  const copy = original.clone();
  console.log('clone', await original.text(), await copy.text());

  // A ReadableStream as a request body (duplex: 'half' is required).
  const body = ReadableStream.from(['streamed ', 'upload'].map((t) => new TextEncoder().encode(t)));
  const echoed = await fetch(`${base}/echo`, { method: 'POST', body, duplex: 'half' });
  console.log('upload', await echoed.text());
  let parts = 0;
  const many = new ReadableStream({
    pull(c) {
      if (parts++ === 64) c.close();
      else c.enqueue(new Uint8Array(100000).fill(97));
    },
  });
  const counted = await fetch(`${base}/count`, { method: 'PUT', body: many, duplex: 'half' });
  console.log('large upload', await counted.text());
  const failing = new ReadableStream({ pull(c) { c.error(new Error('source broke')); } });
  await fetch(`${base}/count`, { method: 'POST', body: failing, duplex: 'half' })
    .then(() => console.log('no error'), (e) => console.log('failed upload', e.name, e.message));
  try {
    await fetch(`${base}/echo`, { method: 'POST', body: ReadableStream.from(['x']) });
  } catch (e) {
    console.log('no duplex', e.name, e.message);
  }

  // Cancelling a body stops the transfer.
  const cancelled = await fetch(`${base}/big`);
  await cancelled.body.cancel();
  console.log('cancelled', cancelled.bodyUsed);
  server.close();
  server.unref();
});
