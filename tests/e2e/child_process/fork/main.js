// fork(): a child running this runtime with an IPC channel (descriptor 3, NODE_CHANNEL_FD): messages both
// ways in order, 'disconnect' on both sides, silent children, spawn() with 'ipc' in stdio, 'advanced'
// serialization, many messages in one burst, and the errors of misuse.
const { fork, spawn, spawnSync } = require('child_process');
const path = require('path');

const childPath = path.join(__dirname, 'child.js');
const show = (label, e) => console.log(label, e.name, e.code, e.message);

const steps = [
  function echo(done) {
    const child = fork(childPath, ['echo', 'a b', 'c']);
    console.log('connected:', child.connected, typeof child.send, typeof child.channel);
    const got = [];
    child.on('message', (m) => {
      got.push(m);
      if (m.ready) {
        child.send('hello');
        child.send({ nested: [1, { two: 2 }], text: 'ünïcödé\n' });
        child.send('bye');
      }
    });
    child.on('disconnect', () => got.push(`parent saw disconnect ${child.connected}`));
    child.on('exit', (code, signal) => console.log('exit', code, signal));
    child.on('close', (code) => {
      console.log('close', code);
      for (const m of got) console.log('message', JSON.stringify(m));
      done();
    });
  },
  function silent(done) {
    const child = fork(childPath, ['silent'], { silent: true });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (err += d));
    child.on('message', (m) => console.log('silent message:', m));
    child.on('close', (code) => {
      console.log('silent close', code, JSON.stringify(out), JSON.stringify(err));
      done();
    });
  },
  function spawnWithIpc(done) {
    const child = spawn(process.execPath, [childPath, 'no-listener'], { stdio: ['inherit', 'inherit', 'inherit', 'ipc'] });
    child.on('message', (m) => console.log('spawn message:', JSON.stringify(m)));
    child.on('close', (code) => {
      console.log('spawn close', code, child.connected);
      done();
    });
  },
  function advanced(done) {
    const child = fork(childPath, ['advanced'], { serialization: 'advanced' });
    child.on('message', (m) => console.log('advanced:', m));
    child.send({ map: new Map([['k', 1]]), when: new Date(0), big: 10n, set: new Set([1]) });
    child.on('close', () => done());
  },
  function parentDisconnects(done) {
    const child = fork(childPath, ['parent-disconnects']);
    child.on('message', (m) => {
      console.log('parent got', m);
      child.disconnect();
      console.log('after disconnect():', child.connected);
      child.send('late', (err) => show('send after disconnect:', err));
      child.on('error', (err) => show('second disconnect:', err));
      child.disconnect();
    });
    child.on('exit', (code) => {
      console.log('parent-disconnects exit', code);
      done();
    });
  },
  function many(done) {
    const child = fork(childPath, ['many']);
    const text = 'x'.repeat(10000);
    for (let n = 0; n < 100; n++) child.send({ n, text });
    child.on('message', (m) => console.log('many:', JSON.stringify(m)));
    child.on('close', () => done());
  },
  function errors(done) {
    try {
      fork(childPath, [], { stdio: ['pipe', 'pipe', 'pipe'] });
    } catch (e) {
      show('no ipc:', e);
    }
    try {
      spawnSync(process.execPath, [childPath], { stdio: ['pipe', 'pipe', 'pipe', 'ipc'] });
    } catch (e) {
      show('sync:', e);
    }
    try {
      spawn(process.execPath, [childPath], { stdio: ['pipe', 'pipe', 'pipe', 'ipc', 'ipc'] });
    } catch (e) {
      show('two:', e);
    }
    try {
      fork(childPath, [], { serialization: 'xml' });
    } catch (e) {
      show('serialization:', e);
    }
    const child = fork(childPath, ['no-listener']);
    try {
      child.send(undefined);
    } catch (e) {
      show('undefined message:', e);
    }
    try {
      child.send(() => {});
    } catch (e) {
      show('function message:', e);
    }
    console.log('process.send in the parent:', typeof process.send, process.connected);
    child.on('close', () => done());
  },
];

function next() {
  const step = steps.shift();
  if (step) step(next);
}
next();
