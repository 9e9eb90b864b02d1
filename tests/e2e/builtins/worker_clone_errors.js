// Errors in worker messages arrive as errors of their class (message and stack kept, own fields dropped), both ways.
const { Worker } = require('worker_threads');
const w = new Worker(`const { parentPort } = require('worker_threads');
parentPort.once('message', (m) => parentPort.postMessage({ got: m, mine: new RangeError('from worker') }));`, { eval: true });
const e = new TypeError('boom'); e.code = 'E_X';
w.postMessage({ list: [e, 1] });
w.on('message', (m) => { console.log(m.got.list[0] instanceof TypeError, m.got.list[0].message, m.got.list[0].code, m.mine instanceof RangeError, m.mine.message); });
