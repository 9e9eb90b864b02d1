'use strict';
// ServerResponse bookkeeping: write callbacks run on a later tick, end() emits "finish" then "close" then
// calls its callback, a second end() does nothing, and write() after end() fails with an "error" event.
const http = require('http');

const server = http.createServer((req, res) => {
  const log = [];
  console.log('before', res.statusCode, res.headersSent, res.writableEnded, res.finished, res.sendDate);
  res.on('finish', () => log.push('finish'));
  res.on('close', () => log.push('close'));
  res.on('error', (err) => {
    log.push(`error ${err.code} ${err.message}`);
    console.log(log);
    server.close();
  });
  res.setHeader('X-A', '1');
  res.setHeader('x-b', 2);
  res.setHeader('X-A', 'one');
  console.log(res.getHeaderNames(), res.getHeaders(), res.hasHeader('x-a'), res.getHeader('X-B'));
  res.removeHeader('x-b');
  console.log(res.write('a', () => log.push('write callback')), res.headersSent);
  res.end('b', () => {
    log.push('end callback');
    console.log('after', res.writableEnded, res.finished, res.end() === res, res.write('late'));
  });
});

server.listen(0, '127.0.0.1', () => {
  http.get(`http://127.0.0.1:${server.address().port}/`, (res) => {
    res.setEncoding('utf8');
    res.on('data', (d) => console.log('client', res.statusCode, res.headers['x-a'], res.headers['x-b'], d));
  });
});
// node-differs: zelk emits 'error' (ERR_STREAM_WRITE_AFTER_END) for a write after end() even once the response has closed; node 20 drops it silently, so under node this case never ends
