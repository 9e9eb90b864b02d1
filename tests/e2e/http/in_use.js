'use strict';
// A second server on a port in use gets an "error" event (not a throw) and stays not listening.
const http = require('http');

const first = http.createServer().listen(0, '127.0.0.1', () => {
  const port = first.address().port;
  const second = http.createServer();
  second.on('listening', () => console.log('unexpected listening'));
  second.on('error', (err) => {
    console.log(err.message === `listen EADDRINUSE: address already in use 127.0.0.1:${port}`);
    console.log(err.code, err.errno, err.syscall, err.address, err.port === port);
    console.log(second.listening, second.address());
    first.close();
  });
  const returned = second.listen(port, '127.0.0.1');
  console.log('returned server', returned === second);
});
