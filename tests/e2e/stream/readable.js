// Readable: paused and flowing modes, event order, encodings, object mode, unshift, Readable.from.
const { Readable } = require('stream');

const log = [];
function trace(name, stream) {
  for (const ev of ['end', 'close', 'pause', 'resume']) stream.on(ev, () => log.push(`${name}:${ev}`));
}

async function main() {
  // Flowing: chunks arrive as 'data', then end, then close.
  {
    const chunks = ['a', 'bc', 'def'];
    const r = new Readable({ read() { this.push(chunks.length ? chunks.shift() : null); } });
    trace('flow', r);
    r.on('data', (c) => log.push(`flow:data:${c}`));
    await new Promise((res) => r.on('close', res));
    console.log(log.splice(0).join(' '));
  }
  // Paused: 'readable' and read(n) with partial reads, then read() of the rest.
  {
    const r = new Readable({ read() {} });
    r.push('hello ');
    r.push('world');
    r.push(null);
    const got = [];
    r.on('readable', () => {
      let c;
      while ((c = r.read(4)) !== null) got.push(String(c));
    });
    await new Promise((res) => r.on('end', res));
    console.log('read(4):', JSON.stringify(got), r.readableEnded, r.readableLength);
  }
  // setEncoding keeps multi-byte characters whole across chunks.
  {
    const euro = Buffer.from('€uro');
    const r = new Readable({ read() {} });
    r.setEncoding('utf8');
    r.push(euro.subarray(0, 1));
    r.push(euro.subarray(1));
    r.push(null);
    let s = '';
    for await (const c of r) s += `[${c}]`;
    console.log('utf8:', s, r.readableEncoding);
  }
  // Object mode counts objects against highWaterMark; push returns false at the mark.
  {
    const r = new Readable({ objectMode: true, highWaterMark: 2, read() {} });
    console.log('push:', r.push({ n: 1 }), r.push({ n: 2 }), r.readableLength, r.readableHighWaterMark);
    const r2 = new Readable({ read() {} });
    console.log('bytes hwm:', r2.readableHighWaterMark, r2.readableObjectMode, r.readableObjectMode);
  }
  // unshift puts data back at the front.
  {
    const r = new Readable({ read() {} });
    r.push('world');
    r.unshift('hello ');
    r.push(null);
    console.log('unshift:', String(r.read()));
  }
  // Readable.from: arrays, generators, async generators, strings (not split), promises in arrays.
  {
    const out = [];
    for await (const x of Readable.from([1, Promise.resolve(2), 3])) out.push(x);
    for await (const x of Readable.from((function* () { yield 'g1'; yield 'g2'; })())) out.push(x);
    for await (const x of Readable.from((async function* () { yield 'a1'; })())) out.push(x);
    for await (const x of Readable.from('whole string')) out.push(x);
    console.log('from:', JSON.stringify(out));
    const r = Readable.from([]);
    console.log('from hwm:', r.readableObjectMode, r.readableHighWaterMark);
  }
  // Breaking out of for await destroys the stream.
  {
    const r = Readable.from([1, 2, 3, 4]);
    trace('brk', r);
    for await (const x of r) if (x === 2) break;
    await new Promise((res) => setImmediate(res));
    console.log('break:', r.destroyed, log.splice(0).join(' '));
  }
  // pause/resume and isPaused.
  {
    const r = new Readable({ read() {} });
    console.log('flowing:', r.readableFlowing, r.isPaused());
    r.pause();
    console.log('paused:', r.readableFlowing, r.isPaused());
    r.resume();
    console.log('resumed:', r.readableFlowing, r.isPaused());
    r.destroy();
  }
  // Wrong chunk type and push after EOF are errors on the stream.
  for (const bad of [123, 'after-eof']) {
    const r = new Readable({ read() {} });
    r.on('error', (e) => console.log('error:', e.code, e.message));
    if (bad === 123) r.push(bad);
    else { r.push(null); r.push('x'); }
    await new Promise((res) => r.on('close', res));
  }
  // _read missing.
  {
    const r = new Readable();
    r.on('error', (e) => console.log('no _read:', e.code, e.message));
    r.read();
    await new Promise((res) => r.on('close', res));
  }
  // Data that is never read keeps the stream open (no 'end' without consumption).
  {
    const r = new Readable({ read() {} });
    r.push('x');
    r.push(null);
    let ended = false;
    r.on('end', () => { ended = true; });
    await new Promise((res) => setImmediate(res));
    console.log('unread end:', ended);
    r.resume();
    await new Promise((res) => setImmediate(res));
    console.log('read end:', ended);
  }
  // Errors from an async iterator reach for-await.
  {
    const r = new Readable({ read() { this.destroy(new Error('boom')); } });
    try {
      for await (const c of r) console.log(c);
    } catch (e) {
      console.log('iter error:', e.message, r.destroyed, r.errored && r.errored.message);
    }
  }
}
main();
