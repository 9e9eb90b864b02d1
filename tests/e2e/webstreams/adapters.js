// Readable/Writable/Duplex toWeb and fromWeb, with errors crossing in both directions.
const { Readable, Writable, Duplex, PassThrough } = require('stream');
const log = (...a) => console.log(...a);
(async () => {
  const rs = Readable.toWeb(Readable.from(['a', 'b', 'c'].map((s) => Buffer.from(s))));
  const got = [];
  for await (const c of rs) got.push(c.constructor.name + ':' + Buffer.from(c).toString());
  log('toWeb', got.join(' '));
  const ro = Readable.toWeb(Readable.from([1, 2, 3]));
  const g2 = []; for await (const c of ro) g2.push(c); log('toWeb obj', g2);
  const nr = Readable.fromWeb(ReadableStream.from(['x', 'y']), { encoding: 'utf8' });
  let s = ''; for await (const c of nr) s += c; log('fromWeb', s);
  const parts = [];
  const ww = Writable.toWeb(new Writable({ write(c, e, cb) { parts.push(c.toString()); cb(); } }));
  const w = ww.getWriter(); await w.write(new TextEncoder().encode('hello')); await w.close(); log('w toWeb', parts);
  const sink = [];
  const nw = Writable.fromWeb(new WritableStream({ write(c) { sink.push(Buffer.from(c).toString()); } }));
  nw.write('one'); nw.end('two', () => log('w fromWeb', sink));
  await new Promise((r) => nw.on('finish', r));
  const pt = new PassThrough();
  const { readable, writable } = Duplex.toWeb(pt);
  const wr = writable.getWriter(); wr.write(new Uint8Array([65, 66])); wr.close();
  const rr = readable.getReader(); const r1 = await rr.read(); log('duplex toWeb', Buffer.from(r1.value).toString());
  const ts = new TransformStream();
  const d = Duplex.fromWeb(ts, { encoding: 'utf8' });
  d.end('through');
  let ds = ''; for await (const c of d) ds += c; log('duplex fromWeb', ds);
  // error propagation
  const er = Readable.fromWeb(new ReadableStream({ pull(c) { c.error(new Error('web fail')); } }));
  er.on('error', (e) => log('fromWeb error', e.message));
  er.resume();
  const bad = new Readable({ read() { this.destroy(new Error('node fail')); } });
  try { for await (const c of Readable.toWeb(bad)) {} } catch (e) { log('toWeb error', e.message); }
})();
