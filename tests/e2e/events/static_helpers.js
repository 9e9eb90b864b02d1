// The module's exports besides the constructor.
const events = require('events');
const { EventEmitter, errorMonitor, getEventListeners, listenerCount, setMaxListeners } = events;

console.log(events === EventEmitter, typeof events.init, String(errorMonitor));
const e = new EventEmitter();
function f() {}
e.on('x', f).once('x', f);
console.log(listenerCount(e, 'x'), getEventListeners(e, 'x').length, getEventListeners(e, 'x')[1] === f);
try {
  getEventListeners({}, 'x');
} catch (err) {
  console.log(err.name, err.code, err.message);
}
// listenerCount falls back to the prototype method for objects without one.
console.log(listenerCount({ _events: { x: [f, f, f] } }, 'x'));

const a = new EventEmitter();
const b = new EventEmitter();
setMaxListeners(4, a, b);
console.log(a.getMaxListeners(), b.getMaxListeners(), e.getMaxListeners());
setMaxListeners(25);
console.log(events.defaultMaxListeners, e.getMaxListeners());
setMaxListeners();
console.log(events.defaultMaxListeners);
const d = Object.getOwnPropertyDescriptor(events, 'captureRejections');
console.log(d.writable, d.enumerable, d.configurable);
console.log(Object.getOwnPropertyDescriptor(events, 'defaultMaxListeners').enumerable);

// Listener validation for every method that takes one.
for (const method of ['on', 'addListener', 'prependListener', 'once', 'prependOnceListener', 'removeListener', 'off']) {
  try {
    e[method]('x', 'nope');
  } catch (err) {
    console.log(method, err.name, err.code, err.message);
  }
}
