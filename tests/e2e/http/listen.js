'use strict';
// listen() forms: the callback runs on a later tick, address() reports the chosen port, a string of digits
// is a port and any other string a host; close() twice reports that the server is not running.
const http = require('http');

const server = http.createServer();
let closeEvents = 0;
server.on('close', () => closeEvents++);
server.listen(0, '127.0.0.1', () => {
  const a = server.address();
  console.log('listening', server.listening, a.address, a.family, a.port > 0, Object.keys(a));
  server.close((err) => {
    console.log('first close', err, server.listening, server.address() !== null);
    server.close((err2) => {
      console.log('second close', err2.code, err2.message);
      setImmediate(() => {
        console.log('close events', closeEvents);
        byHostName();
      });
    });
  });
});
console.log('after listen', server.listening);

function byHostName() {
  const s = http.createServer().listen('localhost', () => {
    const a = s.address();
    console.log('localhost', a.port > 0, a.address === '127.0.0.1' || a.address === '::1');
    const port = String(a.port);
    s.close(() => {
      const d = http.createServer().listen(port, '127.0.0.1', () => {
        console.log('digits', d.address().port === Number(port));
        d.close();
      });
    });
  });
}
// node-differs: known gaps of zelk's http server, left to the http server work: listening is true at once, address() still answers after close, a second close emits no second 'close', and a string that is not digits is taken as a host where node listens on a local socket of that name
