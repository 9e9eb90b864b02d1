'use strict';
// Memory under large bodies: `node bench/http_memory.js upload|fetch [count] [megabytes]`.
// upload: a server takes `count` uploads of `megabytes` MB each (sent by fetch); fetch: `count` fetches of
// a `megabytes` MB response read with arrayBuffer(). Prints the resident set size every 100 rounds and at
// the end, so a bounded run shows a flat line.
const http = require('http');

const mode = process.argv[2] || 'upload';
const count = Number(process.argv[3] || (mode === 'upload' ? 400 : 100));
const size = Number(process.argv[4] || 10) * 1024 * 1024;
const payload = Buffer.alloc(size, 'z');
const mb = (n) => Math.round(n / 1024 / 1024);
// Read from the kernel, so both runtimes are measured the same way.
function rss() {
  const m = /VmRSS:\s+(\d+) kB/.exec(require('fs').readFileSync('/proc/self/status', 'utf8'));
  return Number(m[1]) * 1024;
}

const server = http.createServer((req, res) => {
  if (mode === 'upload') {
    let n = 0;
    req.on('data', (c) => (n += c.length));
    req.on('end', () => res.end(String(n)));
  } else {
    res.end(payload);
  }
});

server.listen(0, '127.0.0.1', async () => {
  const url = `http://127.0.0.1:${server.address().port}/`;
  let peak = 0;
  for (let i = 1; i <= count; i++) {
    const r = mode === 'upload' ? await fetch(url, { method: 'POST', body: payload }) : await fetch(url);
    const got = mode === 'upload' ? Number(await r.text()) : (await r.arrayBuffer()).byteLength;
    if (got !== size) throw new Error(`round ${i}: ${got} bytes`);
    const now = rss();
    peak = Math.max(peak, now);
    if (i % 100 === 0) console.log(`${mode} ${i}: rss ${mb(now)} MB`);
  }
  console.log(`${mode} done: ${count} x ${mb(size)} MB, rss ${mb(rss())} MB, peak ${mb(peak)} MB`);
  server.close();
});
