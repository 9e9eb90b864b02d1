// Transform and PassThrough: transform/flush, pipe chains, object mode, half-open Duplex.
const { Transform, PassThrough, Duplex, Readable, Writable } = require('stream');

async function main() {
  {
    const upper = new Transform({
      transform(chunk, enc, cb) { cb(null, chunk.toString().toUpperCase()); },
      flush(cb) { this.push('!'); cb(null, '?'); },
    });
    const parts = [];
    upper.on('data', (d) => parts.push(String(d)));
    upper.write('abc');
    upper.end('def');
    await new Promise((res) => upper.on('end', res));
    console.log('upper:', parts.join('|'));
  }
  // A source piped through two transforms into a sink; events reach the sink in order.
  {
    const src = Readable.from(['one', 'two', 'three'], { objectMode: false });
    const lens = new Transform({
      readableObjectMode: true,
      transform(chunk, enc, cb) { cb(null, { word: String(chunk), len: chunk.length }); },
    });
    const got = [];
    const sink = new Writable({ objectMode: true, write(o, e, cb) { got.push(`${o.word}=${o.len}`); cb(); } });
    const order = [];
    sink.on('pipe', () => order.push('pipe'));
    sink.on('finish', () => order.push('finish'));
    src.pipe(new PassThrough()).pipe(lens).pipe(sink);
    await new Promise((res) => sink.on('close', res));
    console.log('chain:', got.join(' '), order.join(' '));
  }
  // Transform error: the callback's error destroys the transform.
  {
    const t = new Transform({ transform(c, e, cb) { cb(new Error('bad chunk')); } });
    const order = [];
    t.on('error', (e) => order.push(`error:${e.message}`));
    t.on('close', () => order.push('close'));
    t.write('x');
    await new Promise((res) => setTimeout(res, 10));
    console.log('t error:', order.join(' '));
  }
  // A transform that produces nothing for some chunks, and several pushes for one chunk.
  {
    const t = new Transform({
      objectMode: true,
      transform(n, e, cb) {
        if (n % 2) { cb(); return; }
        this.push(n);
        this.push(n * 10);
        cb();
      },
    });
    const out = await Readable.from([1, 2, 3, 4]).pipe(t).toArray();
    console.log('multi:', JSON.stringify(out));
  }
  // allowHalfOpen: false ends the writable side when the readable side ends.
  {
    const d = new Duplex({
      allowHalfOpen: false,
      read() { this.push(null); },
      write(c, e, cb) { cb(); },
    });
    d.on('finish', () => console.log('half-open finish'));
    d.resume();
    await new Promise((res) => d.on('close', res));
    console.log('duplex closed:', d.writableEnded, d.readableEnded);
  }
  // Backpressure through a transform with small marks: the source is paused, nothing is lost.
  {
    let produced = 0;
    const src = new Readable({
      highWaterMark: 8,
      read() { this.push(produced < 100 ? String(produced++ % 10) : null); },
    });
    const t = new PassThrough({ highWaterMark: 4 });
    let total = 0;
    let maxBuffered = 0;
    const sink = new Writable({
      highWaterMark: 4,
      write(c, e, cb) {
        total += c.length;
        maxBuffered = Math.max(maxBuffered, t.readableLength + t.writableLength);
        setImmediate(cb);
      },
    });
    src.pipe(t).pipe(sink);
    await new Promise((res) => sink.on('finish', res));
    console.log('backpressure:', total, maxBuffered <= 16);
  }
}
main();
