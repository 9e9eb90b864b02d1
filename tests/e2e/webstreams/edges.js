// Locking, cancellation, backpressure and inspection.
const util = require('util');
const log = (...a) => console.log(...a);
(async () => {
  const rs = new ReadableStream({ cancel(reason) { log('cancelled with', reason); } });
  const reader = rs.getReader();
  try { rs.getReader(); } catch (e) { log(e.name, e.code); }
  log(await rs.cancel('x').catch((e) => e.code));
  await reader.cancel('why');
  log(await reader.read());
  log(util.inspect(new ReadableStream()), util.inspect(new WritableStream()));
  // A slow sink: the writer's desiredSize and ready reflect the queue.
  let release;
  const ws = new WritableStream({ write() { return new Promise((r) => { release = r; }); } }, { highWaterMark: 2 });
  const w = ws.getWriter();
  w.write(1); w.write(2); w.write(3);
  log("desired", w.desiredSize);
  await new Promise((r) => setTimeout(r, 5));
  release(); await new Promise((r) => setTimeout(r, 5)); release(); await new Promise((r) => setTimeout(r, 5));
  log('desired later', w.desiredSize);
  // Pull is called only while the queue is below its high-water mark.
  let pulls = 0;
  const counted = new ReadableStream({ pull(c) { pulls++; c.enqueue(pulls); } }, { highWaterMark: 3 });
  await new Promise((r) => setTimeout(r, 10));
  log('pulls before reading', pulls);
  const cr = counted.getReader();
  await cr.read();
  await new Promise((r) => setTimeout(r, 10));
  log('pulls after one read', pulls);
  // Async iteration with break cancels the stream; preventCancel keeps it.
  let cancelled = false;
  const it = new ReadableStream({ pull(c) { c.enqueue(1); }, cancel() { cancelled = true; } });
  for await (const x of it) break;
  log('cancelled by break', cancelled, it.locked);
  const keep = ReadableStream.from([1, 2, 3]);
  for await (const x of keep.values({ preventCancel: true })) break;
  const rest = []; for await (const x of keep) rest.push(x); log('rest', rest);
  // Errors from a transform reach both sides.
  const ts = new TransformStream({ transform() { throw new Error('bad chunk'); } });
  const tw = ts.writable.getWriter();
  const pending = ts.readable.getReader().read().catch((e) => log('read rejected', e.message));
  await tw.write('a').catch((e) => log('write rejected', e.message));
  await pending;
  // pipeTo with preventClose leaves the destination open.
  const dest = new WritableStream();
  await ReadableStream.from(['z']).pipeTo(dest, { preventClose: true });
  log('dest locked after pipe', dest.locked);
  const dw = dest.getWriter(); await dw.write('more'); await dw.close(); log('closed later');
  // A Node pipeline accepts web streams at either end.
  const { pipeline } = require('stream/promises');
  const collected = [];
  await pipeline(ReadableStream.from(['p', 'q']), new WritableStream({ write(c) { collected.push(c); } }));
  log('pipeline', collected);
})();
