// AsyncLocalStorage: the store follows await (of settled, pending, timer- and I/O-backed promises),
// timers, immediates, next ticks, microtasks and promise callbacks; nested runs, exit, enterWith,
// snapshot and AsyncResource.bind; event-emitter listeners run in the emitter's caller context.
const { AsyncLocalStorage, AsyncResource } = require('async_hooks');
const { EventEmitter } = require('events');
const fs = require('fs');

const als = new AsyncLocalStorage();
const log = (label) => console.log(label, als.getStore());
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function task(id, delay) {
  log(`task ${id} start`);
  await null;
  log(`task ${id} after await null`);
  await sleep(delay);
  log(`task ${id} after sleep`);
  await fs.promises.readFile(__filename);
  log(`task ${id} after readFile`);
  await new Promise((resolve) => setImmediate(resolve));
  log(`task ${id} after setImmediate`);
  return id;
}

async function main() {
  log('outside');
  const results = await Promise.all([als.run('A', task, 'A', 150), als.run('B', task, 'B', 10)]);
  log(`joined ${results}`);

  // The callbacks' order depends on timing; they are printed sorted.
  const seen = [];
  const note = (label) => seen.push(`${label} ${JSON.stringify(als.getStore())}`);
  als.run({ user: 1 }, () => {
    setTimeout(() => note('timeout'), 1);
    setImmediate(() => note('immediate'));
    process.nextTick(() => note('nextTick'));
    queueMicrotask(() => note('microtask'));
    Promise.resolve().then(() => note('then'));
    fs.readFile(__filename, () => note('fs callback'));
    als.run('inner', () => note('nested'));
    als.exit(() => note('exit'));
    note('after nested');
  });
  await sleep(100);
  console.log(seen.sort().join('\n'));

  const emitter = new EventEmitter();
  als.run('listener added here', () => emitter.on('ping', () => log('listener')));
  als.run('emitted here', () => emitter.emit('ping'));

  const snap = als.run('snapshot', () => AsyncLocalStorage.snapshot());
  const bound = als.run('bound', () => AsyncResource.bind(() => als.getStore()));
  console.log('snapshot', snap(() => als.getStore()), 'bound', bound());

  await als.run('enterWith', async () => {
    als.enterWith('entered');
    await null;
    log('after enterWith');
  });
  log('after run with enterWith');
  als.disable();
  log('disabled');
}

main();
