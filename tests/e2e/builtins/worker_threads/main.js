// worker_threads: messages both ways, errors, exit codes, terminate, shared memory, nested workers, paths.
const { Worker } = require('worker_threads');
const assert = require('assert');
async function run(label, fn) { await new Promise((res) => fn(res)); }
(async () => {
  await run('error', (done) => {
    const w = new Worker('throw new TypeError("bad " + require("worker_threads").threadId)', { eval: true });
    w.on('error', (e) => console.log('error event', e instanceof TypeError, e.name, e.message));
    w.on('exit', (c) => { console.log('exit', c); done(); });
  });
  await run('terminate', (done) => {
    const w = new Worker('setInterval(() => {}, 1000); require("worker_threads").parentPort.postMessage("up")', { eval: true });
    w.on('message', async (m) => { console.log('msg', m); const code = await w.terminate(); console.log('terminated', code); done(); });
  });
  await run('busy terminate', (done) => {
    const w = new Worker('require("worker_threads").parentPort.postMessage("spin"); for(;;){}', { eval: true });
    w.on('message', async () => { console.log('terminated busy', await w.terminate()); done(); });
  });
  await run('sab', (done) => {
    const sab = new SharedArrayBuffer(16); const arr = new Int32Array(sab);
    arr[2] = 7;
    const w = new Worker(`const { parentPort, workerData } = require('worker_threads');
      const a = new Int32Array(workerData.sab); a[0] = 42; Atomics.add(a, 1, 5); parentPort.postMessage(a[2]);`, { eval: true, workerData: { sab } });
    w.on('message', (m) => console.log('sab msg', m));
    w.on('exit', () => { console.log('sab', arr[0], arr[1]); done(); });
  });
  await run('uncloneable', (done) => {
    const w = new Worker('setTimeout(()=>{}, 100)', { eval: true });
    try { w.postMessage(() => 1); } catch (e) { console.log(e.name, e.message, e.code); }
    w.on('exit', (c) => { console.log('exit', c); done(); });
  });
  await run('path', (done) => {
    try { new Worker('child.js'); } catch (e) { console.log(e.code, e.message); }
    done();
  });
  await run('exit code', (done) => {
    const w = new Worker('process.exitCode = 4', { eval: true });
    w.on('exit', (c) => { console.log('exit', c); done(); });
  });
  await run('unhandled rejection', (done) => {
    const w = new Worker('Promise.reject(new RangeError("nope"))', { eval: true });
    w.on('error', (e) => console.log('error event', e.name, e.message));
    w.on('exit', (c) => { console.log('exit', c); done(); });
  });
  await run('nested', (done) => {
    const w = new Worker(`const { Worker, parentPort } = require('worker_threads');
      const inner = new Worker('require("worker_threads").parentPort.postMessage(require("worker_threads").isMainThread)', { eval: true });
      inner.on('message', (m) => parentPort.postMessage('inner says ' + m));`, { eval: true });
    w.on('message', (m) => console.log(m));
    w.on('exit', (c) => { console.log('exit', c); done(); });
  });
  await run('env data', (done) => {
    const wt = require('worker_threads'); wt.setEnvironmentData('k', 'v');
    const w = new Worker(`require('worker_threads').parentPort.postMessage([require('worker_threads').getEnvironmentData('k'), process.argv.slice(2)])`, { eval: true, argv: ['a', 1] });
    w.on('message', (m) => console.log(m));
    w.on('exit', (c) => { console.log('exit', c); done(); });
  });
  await run('transfer', (done) => {
    const w = new Worker('require("worker_threads").parentPort.once("message", (m) => require("worker_threads").parentPort.postMessage([m.byteLength, new Uint8Array(m)[1]]))', { eval: true });
    const buf = new Uint8Array([1, 2, 3]).buffer;
    w.postMessage(buf, [buf]);
    console.log('after transfer', buf.byteLength);
    w.on('message', (m) => console.log('worker saw', m));
    w.on('exit', () => done());
  });
  await run('echo', (done) => {
    const w = new Worker(__dirname + '/echo.js', { workerData: { n: 5, list: [1, 2, { deep: new Map([[1, 'a']]) }] } });
    let online = false;
    w.on('online', () => { online = true; });
    w.on('message', (m) => {
      console.log('parent got', m);
      if (m.echoed === undefined) w.postMessage({ reply: m.n * 2, date: new Date(0), big: 10n, u8: new Uint8Array([1, 2]) });
      else w.postMessage('bye');
    });
    w.on('exit', (c) => { console.log('exit', c, online, w.threadId); done(); });
  });
  // An unref()ed worker and a busy one do not keep the program alive past process.exit.
  const w = new Worker(new URL('./spin.mjs', 'file://' + __dirname + '/'));
  new Worker('for(;;){}', { eval: true });
  w.on('message', (m) => {
    console.log('got', m);
    w.unref();
    setTimeout(() => { console.log('main exiting'); process.exit(0); }, 100);
  });
})();
