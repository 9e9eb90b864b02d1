'use strict';
// The descriptor calls in callback, synchronous and FileHandle forms: write/read with each of their
// overloads (a given position leaves the file position alone), writev/readv, fsync/fdatasync, ftruncate,
// fchmod, fchown, futimes, fstat; lutimes, lchown, chown and link on paths; argument errors thrown at the
// call and system errors passed to the callback.
const fs = require('fs');

const base = fs.mkdtempSync((process.env.TMPDIR || '/tmp') + '/zelk-e2e-fdcalls-');
const file = base + '/data';
fs.writeFileSync(file, 'hello world\n');
const fd = fs.openSync(file, 'r+');
const content = () => JSON.stringify(fs.readFileSync(file, 'latin1'));
const show = (v) => (Buffer.isBuffer(v) ? `<Buffer ${JSON.stringify(v.toString('latin1'))}>`
  : Array.isArray(v) ? `[${v.map(show).join(', ')}]` : typeof v === 'object' && v !== null ? 'object' : String(v));
const clean = (err) => `${err.name} ${err.code}: ${err.message.split(base).join('<dir>')}`;

// Each row: a label and a call taking the callback.
const calls = [
  ['write buffer offset length position', (cb) => fs.write(fd, Buffer.from('xHELx'), 1, 3, 0, cb)],
  ['write buffer, no position (current)', (cb) => fs.write(fd, Buffer.from('AB'), cb)],
  ['write buffer options', (cb) => fs.write(fd, Buffer.from('QRS'), { offset: 1, length: 2, position: 6 }, cb)],
  ['write string position encoding', (cb) => fs.write(fd, '6869', 9, 'hex', cb)],
  ['write string position', (cb) => fs.write(fd, 'é', 11, cb)],
  ['read offset length position', (cb) => fs.read(fd, Buffer.alloc(6, '.'), 1, 4, 0, cb)],
  ['read options object', (cb) => fs.read(fd, { buffer: Buffer.alloc(3), position: 3 }, cb)],
  ['read buffer and options', (cb) => fs.read(fd, Buffer.alloc(4, '.'), { offset: 1, length: 2, position: 1 }, cb)],
  ['read current position', (cb) => fs.read(fd, Buffer.alloc(4), 0, 4, null, cb)],
  ['read zero length', (cb) => fs.read(fd, Buffer.alloc(4), 0, 0, 0, cb)],
  ['read default buffer', (cb) => fs.read(fd, (err, n, buf) => cb(err, n, buf.length))],
  ['writev at position', (cb) => fs.writev(fd, [Buffer.from('12'), Buffer.from('345')], 0, cb)],
  ['readv at position', (cb) => fs.readv(fd, [Buffer.alloc(2), Buffer.alloc(3)], 1, cb)],
  ['fsync', (cb) => fs.fsync(fd, cb)],
  ['fdatasync', (cb) => fs.fdatasync(fd, cb)],
  ['ftruncate', (cb) => fs.ftruncate(fd, 8, cb)],
  ['ftruncate default', (cb) => fs.ftruncate(fd, (err) => cb(err, content()))],
  ['fchmod', (cb) => fs.fchmod(fd, 0o640, (err) => cb(err, (fs.statSync(file).mode & 0o777).toString(8)))],
  ['fchown unchanged ids', (cb) => fs.fchown(fd, -1, -1, cb)],
  ['futimes', (cb) => fs.futimes(fd, 1000, new Date(2000000), (err) => cb(err, fs.statSync(file).mtimeMs))],
  ['fstat', (cb) => fs.fstat(fd, (err, st) => cb(err, st.size, st.isFile()))],
  ['link', (cb) => fs.link(file, base + '/hard', (err) => cb(err, fs.statSync(file).nlink))],
  ['link exists', (cb) => fs.link(file, base + '/hard', cb)],
  ['lutimes on a link', (cb) => {
    fs.symlinkSync('data', base + '/sym');
    fs.lutimes(base + '/sym', 5, 7, (err) => cb(err, fs.lstatSync(base + '/sym').mtimeMs, fs.statSync(file).mtimeMs));
  }],
  ['lchown unchanged ids', (cb) => fs.lchown(base + '/sym', -1, -1, cb)],
  ['chown missing file', (cb) => fs.chown(base + '/none', -1, -1, cb)],
  ['write bad descriptor', (cb) => fs.write(9999, 'x', cb)],
  ['read bad descriptor', (cb) => fs.read(9999, Buffer.alloc(2), 0, 2, null, cb)],
  ['fsync bad descriptor', (cb) => fs.fsync(9999, cb)],
];

// Argument errors are thrown by the call itself.
const throwing = [
  ['write without callback', () => fs.write(fd, 'x')],
  ['write fd as string', () => fs.write('1', 'x', () => {})],
  ['write length too long', () => fs.write(fd, Buffer.alloc(2), 0, 5, null, () => {})],
  ['write number data', () => fs.write(fd, 5, () => {})],
  ['read number options', () => fs.read(fd, 5, () => {})],
  ['writev not an array', () => fs.writev(fd, 'x', () => {})],
  ['fchown bad uid', () => fs.fchown(fd, -2, 0, () => {})],
  ['fchown string gid', () => fs.fchown(fd, 0, '0', () => {})],
  ['ftruncate negative fd', () => fs.ftruncate(-1, 0, () => {})],
  ['fsync without callback', () => fs.fsync(fd)],
];

function runCalls(i) {
  if (i === calls.length) return runRest();
  const [label, call] = calls[i];
  let sync = true;
  call((err, ...results) => {
    console.log(label, sync ? '(sync!)' : '', err ? clean(err) : null, results.map(show).join(' '),
      label.startsWith('write') || label.startsWith('writev') ? content() : '');
    runCalls(i + 1);
  });
  sync = false;
}

function runRest() {
  for (const [label, call] of throwing) {
    try {
      call();
      console.log(label, 'did not throw');
    } catch (err) {
      console.log(label, clean(err));
    }
  }
  fs.writeFileSync(file, 'abcdefgh');
  console.log('writevSync', fs.writevSync(fd, [Buffer.from('AB'), new Uint8Array([67])], 2), content());
  const parts = [Buffer.alloc(3), Buffer.alloc(3), Buffer.alloc(3)];
  console.log('readvSync', fs.readvSync(fd, parts, 1), show(parts));
  console.log('writeSync options', fs.writeSync(fd, Buffer.from('xyz'), { offset: 1, position: 0 }), content());
  fs.ftruncateSync(fd, 3);
  fs.fdatasyncSync(fd);
  fs.fsyncSync(fd);
  fs.fchmodSync(fd, '600');
  fs.fchownSync(fd, -1, -1);
  fs.futimesSync(fd, 10, 20);
  console.log('sync forms', content(), (fs.fstatSync(fd).mode & 0o777).toString(8), fs.fstatSync(fd).mtimeMs);
  fs.linkSync(file, base + '/hard2');
  fs.lutimesSync(base + '/sym', 1, 2);
  fs.lchownSync(base + '/sym', -1, -1);
  fs.chownSync(file, -1, -1);
  console.log('path sync forms', fs.statSync(file).nlink, fs.lstatSync(base + '/sym').mtimeMs);
  fs.closeSync(fd);
  handles().then(() => fs.rmSync(base, { recursive: true }));
}

async function handles() {
  const p = fs.promises;
  await p.link(file, base + '/hard3');
  await p.lutimes(base + '/sym', 3, 4);
  await p.lchown(base + '/sym', -1, -1);
  await p.chown(file, -1, -1);
  const h = await p.open(file, 'r+');
  const w = await h.writev([Buffer.from('pq'), Buffer.from('r')], 1);
  console.log('handle writev', w.bytesWritten, show(w.buffers), content());
  const r = await h.readv([Buffer.alloc(2), Buffer.alloc(2)], 0);
  console.log('handle readv', r.bytesRead, show(r.buffers));
  await h.truncate(2);
  await h.sync();
  await h.datasync();
  await h.chmod(0o644);
  await h.chown(-1, -1);
  await h.utimes(30, 40);
  const st = await h.stat();
  console.log('handle forms', content(), (st.mode & 0o777).toString(8), st.mtimeMs, st.nlink);
  await h.close();
}
runCalls(0);
