// MessagePorts moved between threads: in a message, in workerData, and two workers talking over one channel.
const { Worker, MessageChannel, parentPort, isMainThread } = require('worker_threads');
if (isMainThread) {
  (async () => {
    // A port sent in a message and one in workerData.
    const { port1, port2 } = new MessageChannel();
    const c2 = new MessageChannel();
    const w = new Worker(__filename, { workerData: { port: c2.port2 }, transferList: [c2.port2] });
    c2.port1.on('message', (m) => console.log('port1 of c2 got', m));
    w.postMessage({ hello: 'there', port: port2 }, [port2]);
    port1.on('message', (m) => {
      console.log('port1 got', m);
      if (m === 'pong 3') port1.close();
    });
    port1.on('close', () => { console.log('port1 closed'); c2.port1.close(); });
    for (let i = 1; i <= 3; i++) port1.postMessage('ping ' + i);
    // Two workers talking directly over a channel (relayed through this thread).
    await new Promise((r) => w.on('exit', r));
    const ch = new MessageChannel();
    const a = new Worker(`const { workerData } = require('worker_threads'); workerData.p.postMessage({ from: 'a' }); workerData.p.on('message', (m) => { require('worker_threads').parentPort.postMessage(['a got', m]); workerData.p.close(); });`, { eval: true, workerData: { p: ch.port1 }, transferList: [ch.port1] });
    const b = new Worker(`const { workerData } = require('worker_threads'); workerData.p.on('message', (m) => { require('worker_threads').parentPort.postMessage(['b got', m]); workerData.p.postMessage({ from: 'b' }); });`, { eval: true, workerData: { p: ch.port2 }, transferList: [ch.port2] });
    // Two threads report: printed in a fixed order once both have ended.
    const lines = [];
    a.on('message', (m) => lines.push(require('util').format(...m)));
    b.on('message', (m) => lines.push(require('util').format(...m)));
    let n = 0; const done = () => { if (++n === 2) console.log(lines.sort().join('\n') + '\nboth exited'); };
    a.on('exit', done); b.on('exit', done);
  })();
} else {
  const { workerData } = require('worker_threads');
  workerData.port.postMessage('from workerData port');
  parentPort.once('message', ({ hello, port }) => {
    port.on('message', (m) => port.postMessage(m.replace('ping', 'pong')));
    port.on('close', () => { workerData.port.close(); });
    parentPort.postMessage(hello);
  });
}
