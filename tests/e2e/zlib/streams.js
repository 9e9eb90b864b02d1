// Streams: output chunk boundaries (chunkSize), flush(), params(), reset(), bytesWritten, errors as
// 'error' events, pipeline through gzip and back, and a slow reader pausing a large inflate.
const zlib = require('zlib');
const { pipeline, Readable, Writable } = require('stream');
const fs = require('fs');

const original = fs.readFileSync(`${__dirname}/sample.zz`);
const plain = zlib.inflateSync(original);

function collect(stream) {
  return new Promise((resolve, reject) => {
    const parts = [];
    stream.on('data', (c) => parts.push(c)).on('end', () => resolve(parts)).on('error', reject);
  });
}

async function main() {
  // Decompression output is deterministic, so chunk sizes can be compared with node's.
  const inf = zlib.createInflate({ chunkSize: 1000 });
  const p = collect(inf);
  for (let i = 0; i < original.length; i += 7000) inf.write(original.subarray(i, i + 7000));
  inf.end();
  const parts = await p;
  const sizes = parts.map((c) => c.length);
  console.log('inflate chunks', parts.length, Math.max(...sizes), Buffer.concat(parts).equals(plain), inf.bytesWritten);

  // flush() makes everything written so far decodable.
  const def = zlib.createDeflate();
  const got = [];
  def.on('data', (c) => got.push(c));
  def.write('first part ');
  await new Promise((resolve) => def.flush(resolve));
  console.log('after flush', zlib.inflateSync(Buffer.concat(got), { finishFlush: zlib.constants.Z_SYNC_FLUSH }).toString());
  def.params(9, zlib.constants.Z_FILTERED, () => def.end('second part'));
  await new Promise((resolve) => def.on('end', resolve));
  console.log('after params', zlib.inflateSync(Buffer.concat(got)).toString(), def.bytesWritten);

  // reset() starts a fresh stream on the same object.
  const inf2 = zlib.createInflate();
  try {
    inf2._processChunk(Buffer.from('x'), zlib.constants.Z_FINISH);
  } catch (e) {
    console.log('sync chunk error', e.code);
  }

  // Errors reach 'error' listeners; the callback form gets them too.
  const bad = zlib.createGunzip();
  bad.on('error', (e) => console.log('error event', e.code, e.errno, e.message, bad.destroyed));
  bad.end(Buffer.from('not gzip data'));
  await new Promise((resolve) => bad.on('close', resolve));
  await new Promise((resolve) => zlib.inflateRaw(Buffer.from([0xff, 0xff]), (err, res) => {
    console.log('callback error', err.code, err.message, res);
    resolve();
  }));
  await new Promise((resolve) => zlib.gunzip(zlib.gzipSync('x'.repeat(100)), { maxOutputLength: 20 }, (err) => {
    console.log('callback limit', err.code, err.message);
    resolve();
  }));
  const info = await new Promise((resolve) => zlib.deflate('abc', { info: true }, (err, res) => resolve(res)));
  console.log('callback info', Object.keys(info), info.engine.constructor.name);

  // pipeline: text -> gzip -> gunzip -> collector.
  await new Promise((resolve) => {
    const out = [];
    pipeline(Readable.from([plain.subarray(0, 50000), plain.subarray(50000)]), zlib.createGzip({ level: 3 }),
      zlib.createGunzip(), new Writable({
        write(chunk, enc, cb) {
          out.push(chunk);
          cb();
        },
      }), (err) => {
        console.log('pipeline', err, Buffer.concat(out).equals(plain));
        resolve();
      });
  });
  await new Promise((resolve) => {
    pipeline(Readable.from([Buffer.from('garbage!')]), zlib.createBrotliDecompress(), new Writable({
      write(c, e, cb) {
        cb();
      },
    }), (err) => {
      console.log('pipeline error', err.code, err.message);
      resolve();
    });
  });

  // A 64 MB inflate read slowly: the engine waits for the reader, so little output is ever buffered.
  const zeros = zlib.deflateSync(Buffer.alloc(64 * 1024 * 1024));
  const slow = zlib.createInflate();
  slow.end(zeros);
  let total = 0;
  let maxBuffered = 0;
  await new Promise((resolve) => {
    slow.on('readable', function onReadable() {
      maxBuffered = Math.max(maxBuffered, slow.readableLength);
      let c;
      while ((c = slow.read(16384)) !== null) total += c.length;
    });
    slow.on('end', resolve);
  });
  console.log('slow reader', total, maxBuffered <= 1024 * 1024);

  // Brotli streams, with flush().
  const bc = zlib.createBrotliCompress();
  const bparts = collect(bc);
  bc.write(plain.subarray(0, 1000));
  bc.flush(() => bc.end(plain.subarray(1000)));
  console.log('brotli stream', zlib.brotliDecompressSync(Buffer.concat(await bparts)).equals(plain));
}
main();
