// The leak warning is an Error named MaxListenersExceededWarning carrying emitter, type and count; with a
// 'warning' listener of its own the program handles it (nothing is printed to standard error).
const EventEmitter = require('events');

process.on('warning', (w) => {
  console.log(w instanceof Error, w.name, w.message);
  console.log(w.emitter === e, w.type, w.count);
});
const e = new EventEmitter();
e.setMaxListeners(2);
e.on('data', () => {}).on('data', () => {}).on('data', () => {}).on('data', () => {});
console.log('added', e.listenerCount('data'));
// node-differs-stderr: zelk's process warnings begin with (zelk:PID) and carry no --trace-warnings hint
