// Writable: backpressure and 'drain', cork/writev, end callbacks, finish/close order, errors.
const { Writable } = require('stream');

async function main() {
  // write() returns false at highWaterMark; 'drain' follows once the buffer empties.
  {
    const seen = [];
    const w = new Writable({
      highWaterMark: 4,
      write(chunk, enc, cb) { seen.push(String(chunk)); setImmediate(cb); },
    });
    const r1 = w.write('ab');
    const r2 = w.write('cd');
    console.log('write:', r1, r2, w.writableLength, w.writableNeedDrain);
    await new Promise((res) => w.once('drain', res));
    console.log('drained:', w.writableLength, w.writableNeedDrain, seen.join(','));
    const order = [];
    w.on('finish', () => order.push('finish'));
    w.on('close', () => order.push('close'));
    w.end('ef', () => order.push('end-cb'));
    await new Promise((res) => w.on('close', res));
    console.log('order:', order.join(' '), w.writableFinished, w.writableEnded, w.destroyed, seen.join(','));
  }
  // cork() gathers writes for _writev; uncork() flushes them in one call.
  {
    const calls = [];
    const w = new Writable({
      write(chunk, enc, cb) { calls.push(`write:${chunk}`); cb(); },
      writev(chunks, cb) { calls.push(`writev:${chunks.map((c) => c.chunk).join('+')}`); cb(); },
    });
    w.cork();
    w.write('a');
    w.write('b');
    w.write('c');
    console.log('corked:', w.writableCorked, w.writableLength);
    process.nextTick(() => w.uncork());
    await new Promise((res) => w.end(res));
    console.log('cork:', calls.join(' '));
  }
  // decodeStrings and defaultEncoding.
  {
    const got = [];
    const w = new Writable({ decodeStrings: false, write(chunk, enc, cb) { got.push(`${typeof chunk}/${enc}`); cb(); } });
    w.write('x');
    w.write(Buffer.from('y'));
    w.write('eA==', 'base64');
    const w2 = new Writable({ write(chunk, enc, cb) { got.push(`${chunk.toString()}/${enc}`); cb(); } });
    w2.write('aGk=', 'base64');
    w2.write(new Uint8Array([104, 111]));
    await new Promise((res) => setImmediate(res));
    console.log('enc:', got.join(' '));
  }
  // Object mode.
  {
    const got = [];
    const w = new Writable({ objectMode: true, highWaterMark: 1, write(o, e, cb) { got.push(o); cb(); } });
    console.log('obj write:', w.write({ a: 1 }), w.write(2));
    await new Promise((res) => w.end(res));
    console.log('obj:', JSON.stringify(got));
  }
  // Errors: write after end, null chunk, bad type, unknown encoding.
  {
    const w = new Writable({ write(c, e, cb) { cb(); } });
    w.on('error', (e) => console.log('error event:', e.code));
    w.end();
    w.write('late', (e) => console.log('write cb:', e.code, e.message));
    await new Promise((res) => w.on('close', res));
    for (const [chunk, enc] of [[null], [42], ['x', 'nope']]) {
      try {
        new Writable({ write(c, e, cb) { cb(); } }).write(chunk, enc);
      } catch (e) {
        console.log('throws:', e.name, e.code, e.message);
      }
    }
  }
  // An error from _write destroys the stream: the callback, then 'error', then 'close'.
  {
    const order = [];
    const w = new Writable({ write(c, e, cb) { cb(new Error('disk full')); } });
    w.on('error', (e) => order.push(`error:${e.message}`));
    w.on('close', () => order.push('close'));
    w.on('finish', () => order.push('finish'));
    w.write('x', (e) => order.push(`cb:${e && e.message}`));
    w.end();
    await new Promise((res) => setTimeout(res, 10));
    console.log('write error:', order.join(' '), w.destroyed, w.errored.message, w.writable);
  }
  // destroy(err) emits error then close once; destroy twice is harmless.
  {
    const order = [];
    const w = new Writable({ write(c, e, cb) { cb(); } });
    w.on('error', (e) => order.push(`error:${e.message}`));
    w.on('close', () => order.push('close'));
    w.destroy(new Error('stop'));
    w.destroy(new Error('again'));
    order.push('sync');
    await new Promise((res) => setTimeout(res, 10));
    console.log('destroy:', order.join(' '));
    w.write('x', (e) => console.log('after destroy:', e.code));
    await new Promise((res) => setTimeout(res, 10));
  }
  // _final runs before 'finish'; end() twice with a callback reports the second end.
  {
    const order = [];
    const w = new Writable({
      write(c, e, cb) { cb(); },
      final(cb) { order.push('final'); setImmediate(cb); },
    });
    w.on('prefinish', () => order.push('prefinish'));
    w.on('finish', () => order.push('finish'));
    w.end('x');
    await new Promise((res) => w.on('close', res));
    w.end((e) => order.push(`end2:${e && e.code}`));
    await new Promise((res) => setImmediate(res));
    console.log('final:', order.join(' '));
  }
  // construct delays writes until it calls back.
  {
    const order = [];
    const w = new Writable({
      construct(cb) { order.push('construct'); setTimeout(cb, 5); },
      write(c, e, cb) { order.push(`write:${c}`); cb(); },
    });
    w.write('a');
    order.push('sync');
    await new Promise((res) => w.end(res));
    console.log('construct:', order.join(' '));
  }
  console.log('instanceof:', new (require('stream').Duplex)() instanceof Writable, {} instanceof Writable);
}
main();
