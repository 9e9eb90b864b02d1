// One large upload through an HTTP server whose handler only counts bytes: the body streams, so the
// server's peak resident set stays flat whatever the size.
//   server: node|zelk http_upload.js server PORT      (prints bytes, seconds and peak RSS, then exits)
//   client: node http_upload.js client PORT BYTES
const http = require('http');
const fs = require('fs');
const [mode, portText, sizeText] = process.argv.slice(2);
const port = Number(portText);

function peakRss() {
  const m = /VmHWM:\s+(\d+)/.exec(fs.readFileSync('/proc/self/status', 'utf8'));
  return `${Math.round(Number(m[1]) / 1024)} MB`;
}

if (mode === 'server') {
  const server = http.createServer((req, res) => {
    const started = Date.now();
    let n = 0;
    req.on('data', (chunk) => { n += chunk.length; });
    req.on('end', () => {
      res.end(String(n));
      console.log(`received ${n} bytes in ${((Date.now() - started) / 1000).toFixed(1)} s, peak RSS ${peakRss()}`);
      server.close();
    });
  });
  server.listen(port, '127.0.0.1', () => console.log(`listening, peak RSS ${peakRss()}`));
} else {
  const total = Number(sizeText);
  const chunk = Buffer.alloc(256 * 1024, 97);
  const req = http.request({ port, host: '127.0.0.1', method: 'POST', headers: { 'content-length': total } }, (res) => {
    let body = '';
    res.on('data', (d) => { body += d; });
    res.on('end', () => console.log(`client: server counted ${body}`));
  });
  let sent = 0;
  const pump = () => {
    while (sent < total) {
      const n = Math.min(chunk.length, total - sent);
      sent += n;
      if (!req.write(n === chunk.length ? chunk : chunk.subarray(0, n))) {
        req.once('drain', pump);
        return;
      }
    }
    req.end();
  };
  pump();
}
