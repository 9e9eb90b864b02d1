'use strict';
// Hello-world HTTP server on 127.0.0.1: `node bench/http_hello.js [port]` (0 picks a free port). Prints the
// port once listening.
const http = require('http');
const server = http.createServer((req, res) => {
  res.writeHead(200, { 'Content-Type': 'text/plain' });
  res.end('Hello World\n');
});
server.listen(Number(process.argv[2] || 0), '127.0.0.1', () => {
  console.log(server.address().port);
});
