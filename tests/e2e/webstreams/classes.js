// Web streams: readers, writers, strategies, tee, pipes, text and compression streams, byte streams.
const log = (...a) => console.log(...a);
(async () => {
  // basic default stream
  const rs = new ReadableStream({
    start(c) { c.enqueue('a'); c.enqueue('b'); },
    pull(c) { if (!this.n) this.n = 0; if (++this.n > 2) c.close(); else c.enqueue('p' + this.n); },
  });
  const out = [];
  for await (const x of rs) out.push(x);
  log('iter', out.join(','), rs.locked);
  // reader
  const rs2 = new ReadableStream({ start(c) { c.enqueue(1); c.close(); } });
  const r = rs2.getReader();
  log(await r.read(), await r.read(), rs2.locked);
  r.releaseLock();
  log(rs2.locked);
  // errors
  const rs3 = new ReadableStream({ start(c) { c.error(new Error('boom')); } });
  try { await rs3.getReader().read(); } catch (e) { log('err', e.message); }
  // tee
  const [t1, t2] = ReadableStream.from(['x', 'y', 'z']).tee();
  const a1 = []; for await (const x of t1) a1.push(x);
  const a2 = []; for await (const x of t2) a2.push(x);
  log('tee', a1.join(''), a2.join(''));
  // writable
  const written = [];
  const ws = new WritableStream({
    write(chunk) { written.push(chunk); return new Promise((res) => setTimeout(res, 1)); },
    close() { written.push('closed'); },
  }, new CountQueuingStrategy({ highWaterMark: 2 }));
  const w = ws.getWriter();
  log('desired', w.desiredSize);
  w.write('1'); w.write('2');
  log('desired', w.desiredSize);
  await w.ready;
  await w.close();
  log('written', written.join(','));
  // transform + pipeThrough + pipeTo
  const upper = new TransformStream({ transform(chunk, c) { c.enqueue(String(chunk).toUpperCase()); } });
  const sink = [];
  await ReadableStream.from(['ab', 'cd']).pipeThrough(upper).pipeTo(new WritableStream({ write(c) { sink.push(c); } }));
  log('piped', sink.join(''));
  // text streams
  const enc = ReadableStream.from(['héllo ', 'wörld']).pipeThrough(new TextEncoderStream());
  const dec = enc.pipeThrough(new TextDecoderStream());
  let text = ''; for await (const s of dec) text += s;
  log('text', text);
  // compression
  const cs = ReadableStream.from([new TextEncoder().encode('compress me '.repeat(100))])
    .pipeThrough(new CompressionStream('gzip')).pipeThrough(new DecompressionStream('gzip'))
    .pipeThrough(new TextDecoderStream());
  let t2s = ''; for await (const s of cs) t2s += s;
  log('compression', t2s.length, t2s.slice(0, 12));
  try { new CompressionStream('zip'); } catch (e) { log(e.name, e.code, e.message); }
  // byte stream
  const bs = new ReadableStream({
    type: 'bytes',
    pull(c) {
      const req = c.byobRequest;
      if (req) { req.view[0] = 42; req.respond(1); } else { c.enqueue(new Uint8Array([1, 2, 3])); }
      if (++this.k >= 3) c.close();
    },
    k: 0,
  });
  const br = bs.getReader({ mode: 'byob' });
  const v1 = await br.read(new Uint8Array(4));
  log('byob', v1.done, Array.from(v1.value));
  // pipeTo abort by signal
  const ac = new AbortController();
  const p = new ReadableStream({ pull() { return new Promise(() => {}); } }).pipeTo(new WritableStream(), { signal: ac.signal });
  ac.abort();
  try { await p; } catch (e) { log('aborted', e.name); }
  log(Object.prototype.toString.call(rs), typeof ReadableStreamDefaultReader, require('stream/web').ReadableStream === ReadableStream);
  // strategies
  const bl = new ByteLengthQueuingStrategy({ highWaterMark: 10 });
  log(bl.highWaterMark, bl.size(new Uint8Array(5)));
  // writable error
  const ews = new WritableStream({ write() { throw new Error('sink fail'); } });
  const ew = ews.getWriter();
  try { await ew.write('x'); } catch (e) { log('write err', e.message); }
  try { await ew.closed; } catch (e) { log('closed err', e.message); }
})();
