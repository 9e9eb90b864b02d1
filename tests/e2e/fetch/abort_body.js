'use strict';
// Aborting a fetch while its body is being read errors the body with the abort reason: the part already
// received never passes for the whole body.
const http = require('http');

const server = http.createServer((req, res) => {
  res.writeHead(200, { 'content-type': 'text/plain' });
  res.write('first part ');
  // The rest never comes until the client gives up.
});

server.listen(0, '127.0.0.1', async () => {
  const url = `http://127.0.0.1:${server.address().port}/`;
  for (const how of ['reader', 'text']) {
    const ac = new AbortController();
    const r = await fetch(url, { signal: ac.signal });
    try {
      if (how === 'reader') {
        const reader = r.body.getReader();
        const first = await reader.read();
        console.log(how, 'first', Buffer.from(first.value).toString());
        ac.abort();
        await reader.read();
      } else {
        setTimeout(() => ac.abort(new Error('gave up')), 100);
        await r.text();
      }
      console.log(how, 'resolved');
    } catch (err) {
      console.log(how, 'rejected', err.name, err.message);
    }
  }
  server.closeAllConnections();
  server.close();
});
