// pipeline and finished: success, errors in any stage, generators as stages, promises, premature close.
const { pipeline, finished, Readable, Writable, Transform, PassThrough } = require('stream');
const sp = require('stream/promises');
const events = require('events');

function sink(out) {
  return new Writable({ objectMode: true, write(c, e, cb) { out.push(String(c)); cb(); } });
}

async function main() {
  // Callback form with a transform in the middle.
  await new Promise((resolve) => {
    const out = [];
    const up = new Transform({ transform(c, e, cb) { cb(null, String(c).toUpperCase()); } });
    const last = pipeline(Readable.from(['a', 'b']), up, sink(out), (err) => {
      console.log('cb:', err, out.join(''), last === undefined ? 'none' : last.constructor.name);
      resolve();
    });
  });
  // An error in the middle destroys every stream and reaches the callback once.
  await new Promise((resolve) => {
    const src = new Readable({ read() { this.push('x'); } });
    const bad = new Transform({ transform(c, e, cb) { cb(new Error('broken')); } });
    const dst = sink([]);
    pipeline(src, bad, dst, (err) => {
      setImmediate(() => {
        console.log('error:', err.message, src.destroyed, bad.destroyed, dst.destroyed);
        resolve();
      });
    });
  });
  // Destination destroyed early: premature close.
  await new Promise((resolve) => {
    const src = new Readable({ read() {} });
    const dst = new PassThrough();
    pipeline(src, dst, (err) => {
      console.log('premature:', err.code, err.message, src.destroyed);
      resolve();
    });
    setImmediate(() => dst.destroy());
  });
  // Generators as source, transform and destination (stream/promises).
  {
    const result = await sp.pipeline(
      function* () { yield 'x'; yield 'y'; },
      async function* (source) { for await (const c of source) yield c + c; },
      async function (source) {
        let s = '';
        for await (const c of source) s += c;
        return s;
      },
    );
    console.log('generators:', result);
  }
  // A rejecting stage rejects the pipeline.
  try {
    await sp.pipeline(Readable.from([1, 2]), async function* (src) {
      for await (const x of src) {
        if (x === 2) throw new Error('stage failed');
        yield x;
      }
    }, sink([]));
  } catch (e) {
    console.log('rejected:', e.message);
  }
  // Aborting through a signal.
  try {
    const ac = new AbortController();
    const slow = new Readable({ read() {} });
    setTimeout(() => ac.abort(), 5);
    await sp.pipeline(slow, sink([]), { signal: ac.signal });
  } catch (e) {
    console.log('aborted:', e.name, e.code);
  }
  // Too few streams.
  try {
    pipeline(new PassThrough(), () => {});
  } catch (e) {
    console.log('throws:', e.code, e.message);
  }
  // finished: end of a readable, finish of a writable, error, premature close; cleanup detaches.
  {
    const r = Readable.from(['a']);
    finished(r, (err) => console.log('finished readable:', err));
    r.resume();
    await sp.finished(r);
    const w = sink([]);
    w.end('z');
    await sp.finished(w);
    console.log('finished writable');
    const e = new PassThrough();
    const p = sp.finished(e).catch((err) => console.log('finished error:', err.message));
    e.destroy(new Error('bad'));
    await p;
    const pc = new PassThrough();
    const q = sp.finished(pc).catch((err) => console.log('finished premature:', err.code));
    pc.destroy();
    await q;
    const c = new PassThrough();
    const cleanup = finished(c, () => console.log('never'));
    cleanup();
    c.destroy();
    await new Promise((res) => setImmediate(res));
  }
  // events.once and events.on with streams.
  {
    const r = Readable.from(['p', 'q']);
    const seen = [];
    r.on('data', (d) => seen.push(d));
    await events.once(r, 'end');
    console.log('once end:', seen.join(''));
    const bad = new PassThrough();
    setImmediate(() => bad.destroy(new Error('once error')));
    await events.once(bad, 'end').catch((e) => console.log('once rejects:', e.message));
    const src = new PassThrough({ objectMode: true });
    setImmediate(() => { src.write('m'); src.write('n'); src.destroy(new Error('on error')); });
    try {
      for await (const [chunk] of events.on(src, 'data')) console.log('on data:', chunk);
    } catch (e) {
      console.log('on rejects:', e.message);
    }
  }
  // util.promisify(pipeline) is the promise form.
  console.log('promisify:', require('util').promisify(pipeline) === sp.pipeline, require('stream').promises === sp);
}
main();
