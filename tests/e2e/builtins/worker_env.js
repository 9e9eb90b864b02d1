// A worker's process.env: a copy of the parent's by default, options.env, or the process's own with SHARE_ENV.
const { Worker, SHARE_ENV } = require('worker_threads');
process.env.PARENT_SET = 'p';
const code = `const { parentPort } = require('worker_threads');
process.env.FROM_WORKER = 1;
parentPort.postMessage([process.env.PARENT_SET, process.env.ONLY_HERE, typeof process.env.FROM_WORKER, process.env.FROM_WORKER]);`;
(async () => {
  for (const options of [{}, { env: { ONLY_HERE: 'yes' } }, { env: SHARE_ENV }]) {
    const w = new Worker(code, { eval: true, ...options });
    console.log(await new Promise((r) => w.once('message', r)));
    await new Promise((r) => w.once('exit', r));
    console.log('parent sees', process.env.FROM_WORKER);
  }
})();
