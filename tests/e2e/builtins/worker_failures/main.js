// Worker failures: a missing file, syntax and runtime errors, a thrown primitive, process.exit with exit
// listeners, Atomics.wait woken from the parent, and the heap limit of resourceLimits. (Engine messages for
// syntax and type errors differ from Node's, so only names and codes are printed for those.)
const { Worker } = require('worker_threads');
(async () => {
  const run = (f, o) => new Promise((res) => { const w = new Worker(f, o); w.on('error', (e) => console.log('error', e.name, e.code, e.name === 'Error' ? String(e.message).split('\n')[0].replace(__dirname, 'DIR') : '')); w.on('exit', (c) => { console.log('exit', c); res(); }); });
  await run(__dirname + '/nope.js');
  await run('syntax error here', { eval: true });
  await run('process.on("exit", (c) => require("worker_threads").parentPort.postMessage("exiting " + c)); process.exit(5)', { eval: true });
  const sab = new SharedArrayBuffer(8); const ia = new Int32Array(sab);
  const w = new Worker(`const { workerData, parentPort } = require('worker_threads'); const ia = new Int32Array(workerData);
    parentPort.postMessage('waiting'); const r = Atomics.wait(ia, 0, 0, 10000); parentPort.postMessage((r === 'timed-out' ? 'timed out ' : 'woken ') + ia[0]);`, { eval: true, workerData: sab });
  w.on('message', (m) => { console.log(m); if (m === 'waiting') setTimeout(() => { Atomics.store(ia, 0, 9); Atomics.notify(ia, 0); }, 50); });
  await new Promise((r) => w.on('exit', r));
  await run('throw 42', { eval: true });
  await run('null.x', { eval: true });
  const big = new Worker('const a = []; for (;;) a.push(new Array(1e5).fill(1));', { eval: true, resourceLimits: { maxOldGenerationSizeMb: 32 } });
  big.on('error', (e) => console.log('limit error', e.code || e.name, String(e.message).slice(0, 60)));
  await new Promise((r) => big.on('exit', (c) => { console.log('limit exit', c); r(); }));
})();
