'use strict';
// Client failures arrive as "error" events: the native network error for a closed port (not the generic
// fetch failure), also for a GET that carries a body.
const http = require('http');

const server = http.createServer().listen(0, '127.0.0.1', () => {
  const port = server.address().port;
  server.close(() => {
    http.get(`http://127.0.0.1:${port}/`).on('error', (err) => {
      console.log('closed port', err instanceof Error, err.message !== 'fetch failed');
      const req = http.request(`http://127.0.0.1:${port}/`);
      req.on('error', (e) => console.log('GET with body', e.name, e.message));
      req.end('body');
    });
  });
});
