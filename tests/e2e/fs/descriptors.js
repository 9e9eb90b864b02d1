'use strict';
// Descriptors: numbering from 3 without reuse, reads and writes at the current or a given position (which
// leaves the current position alone), fstat,
// EBADF once closed, the callback forms of open and close, and FileHandle.
const fs = require('fs');

const base = fs.mkdtempSync((process.env.TMPDIR || '/tmp') + '/zelk-e2e-fs-');
const file = base + '/data';
fs.writeFileSync(file, 'abcdefgh');

function attempt(what, fn) {
  try {
    console.log(what, fn());
  } catch (err) {
    console.log(what, `${err.name} ${err.code} ${err.errno}: ${err.message.split(base).join('<dir>')}`);
  }
}

const a = fs.openSync(file);
const b = fs.openSync(file, 0);
console.log('first numbers', a, b);
fs.closeSync(a);
const c = fs.openSync(file, 'r+');
console.log('after closing the first', c);

const buf = Buffer.alloc(6, '.');
console.log('read 3', fs.readSync(b, buf, 0, 3), buf.toString());
console.log('read with offset option', fs.readSync(b, buf, { offset: 2 }), buf.toString());
console.log('read at end', fs.readSync(b, buf, 0, 6, null));
// A read at a position leaves the file position alone; the next plain read goes on from the end.
console.log('read at 0', fs.readSync(b, buf, 0, 2, 0), buf.toString());
console.log('read on', fs.readSync(b, buf, 0, 2), buf.toString());
console.log('rest as file', fs.readFileSync(b, 'utf8'));

console.log('write string at 0', fs.writeSync(c, 'XY', 0));
console.log('write buffer slice', fs.writeSync(c, Buffer.from('0123'), 1, 2));
console.log('write hex string', fs.writeSync(c, '2121', null, 'hex'));
console.log('content', fs.readFileSync(file, 'utf8'));
console.log('fstat', fs.fstatSync(c).size, fs.fstatSync(c).isFile());

fs.closeSync(c);
attempt('close again', () => fs.closeSync(c));
attempt('close -1', () => fs.closeSync(-1));
attempt('close 0', () => fs.closeSync(0));
attempt('read closed', () => fs.readSync(c, buf));
attempt('write closed', () => fs.writeSync(c, 'x'));
attempt('write stdin', () => fs.writeSync(0, 'x'));
attempt('read stdout', () => fs.readSync(1, buf));
attempt('fstat stderr', () => fs.fstatSync(2) instanceof fs.Stats);
attempt('bad flags', () => fs.openSync(file, 'rw'));
attempt('numeric flags', () => fs.closeSync(fs.openSync(base + '/created', fs.constants.O_WRONLY | fs.constants.O_CREAT | fs.constants.O_TRUNC)));
attempt('exclusive', () => fs.openSync(file, 'wx'));
attempt('missing', () => fs.openSync(base + '/missing'));
attempt('fd type', () => fs.closeSync('3'));
attempt('buffer range', () => fs.readSync(b, buf, 4, 5));
fs.closeSync(b);
console.log('stdout write', fs.writeSync(1, 'to stdout\n'));

fs.open(file, 'r', (err, fd) => {
  console.log('open callback', err, fd);
  fs.close(fd, (err2) => {
    console.log('close callback', err2);
    fs.close(fd, (err3) => {
      console.log('close twice', err3.code);
      handles();
    });
  });
});
console.log('open callback comes later');

async function handles() {
  const h = await fs.promises.open(file, 'r+');
  console.log('handle', h.constructor.name, h.fd);
  console.log('handle write', await h.write('AB', 0));
  const r = await h.read(Buffer.alloc(4), 0, 4, 0);
  console.log('handle read', r.bytesRead, r.buffer.toString());
  console.log('handle readFile', await h.readFile('utf8'));
  await h.writeFile('!');
  console.log('handle stat', (await h.stat()).size);
  await h.close();
  console.log('content', fs.readFileSync(file, 'utf8'));
  fs.rmSync(base, { recursive: true });
}
// node-differs-line "first numbers": node holds more descriptors of its own open, so new descriptor numbers start higher
// node-differs-line "after closing the first": node holds more descriptors of its own open, so new descriptor numbers start higher
// node-differs-line "open callback null": node holds more descriptors of its own open, so new descriptor numbers differ
// node-differs-line "handle FileHandle": node holds more descriptors of its own open, so new descriptor numbers differ
