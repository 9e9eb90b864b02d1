// fs.createReadStream/createWriteStream: events, start/end ranges, encodings, highWaterMark chunking,
// flags, fd, errors for missing files and bad ranges, piping file to file, FileHandle.createReadStream.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pipeline } = require('stream/promises');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelk-fs-streams-'));
const file = path.join(dir, 'a.txt');
const once = (s, ev) => new Promise((resolve) => s.once(ev, resolve));

(async () => {
  const w = fs.createWriteStream(file);
  const wEvents = [];
  for (const ev of ['open', 'ready', 'finish', 'close']) w.on(ev, (x) => wEvents.push(ev + (typeof x === 'number' ? ':fd' : '')));
  console.log('pending:', w.pending, w.path === file);
  w.write('hello ');
  w.write(Buffer.from('world\n'));
  w.end('0123456789\n');
  await once(w, 'close');
  console.log('write:', wEvents.join(' '), w.bytesWritten, JSON.stringify(fs.readFileSync(file, 'utf8')));

  const r = fs.createReadStream(file, { encoding: 'utf8', highWaterMark: 5 });
  const chunks = [];
  const rEvents = [];
  for (const ev of ['open', 'ready', 'end', 'close']) r.on(ev, () => rEvents.push(ev));
  r.on('data', (c) => chunks.push(c));
  await once(r, 'close');
  console.log('read:', JSON.stringify(chunks), rEvents.join(' '), r.bytesRead);

  const part = [];
  for await (const c of fs.createReadStream(file, { start: 6, end: 10 })) part.push(c.toString());
  console.log('range:', JSON.stringify(part.join('')));

  const app = fs.createWriteStream(file, { flags: 'a' });
  app.end('appended\n');
  await once(app, 'close');
  const over = fs.createWriteStream(file, { flags: 'r+', start: 0 });
  over.end('HELLO');
  await once(over, 'close');
  console.log('flags:', JSON.stringify(fs.readFileSync(file, 'utf8')));

  const copy = path.join(dir, 'b.txt');
  await pipeline(fs.createReadStream(file), fs.createWriteStream(copy));
  console.log('pipeline copy:', fs.readFileSync(copy, 'utf8') === fs.readFileSync(file, 'utf8'));

  const fd = fs.openSync(file, 'r');
  const viaFd = fs.createReadStream(null, { fd, start: 0, end: 4, autoClose: false });
  let text = '';
  viaFd.on('data', (c) => { text += c; });
  await once(viaFd, 'end');
  console.log('fd:', text, viaFd.path, fs.fstatSync(fd).isFile());
  fs.closeSync(fd);

  const missing = fs.createReadStream(path.join(dir, 'nope'));
  const mEvents = [];
  missing.on('error', (e) => mEvents.push(`error:${e.code}:${e.syscall}`));
  missing.on('close', () => mEvents.push('close'));
  await once(missing, 'close');
  console.log('missing:', mEvents.join(' '));

  for (const opts of [{ start: -1 }, { start: 5, end: 2 }, { end: 'x' }]) {
    try {
      fs.createReadStream(file, opts);
    } catch (e) {
      console.log('bad range:', e.code, e.message);
    }
  }

  const fh = await fs.promises.open(file, 'r');
  const fromHandle = [];
  for await (const c of fh.createReadStream({ encoding: 'utf8', start: 0, end: 4 })) fromHandle.push(c);
  console.log('filehandle:', fromHandle.join(''));

  await fh.close();
  const rs = new fs.ReadStream(file);
  console.log('classes:', rs instanceof fs.ReadStream, typeof fs.WriteStream, rs.readableHighWaterMark);
  rs.destroy();
  await once(rs, 'close');
  fs.rmSync(dir, { recursive: true, force: true });
})();
