// The leak warning: once per name, text with the emitter's class name, and the limits' validation.
const EventEmitter = require('events');

const e = new EventEmitter();
console.log(e.getMaxListeners(), EventEmitter.defaultMaxListeners);
e.setMaxListeners(1);
for (let i = 0; i < 4; i++) e.on('data', () => {});
e.on('other', () => {});
e.on('other', () => {});
console.log(e.listenerCount('data'), e._events.data.warned);

class Pipe extends EventEmitter {}
const p = new Pipe();
p.setMaxListeners(2);
const sym = Symbol('tick');
for (let i = 0; i < 3; i++) p.on(sym, () => {});

// 0 means no limit.
const z = new EventEmitter().setMaxListeners(0);
for (let i = 0; i < 20; i++) z.on('x', () => {});

for (const bad of [-1, NaN, '3', undefined]) {
  try {
    e.setMaxListeners(bad);
  } catch (err) {
    console.log(err.name, err.code, err.message);
  }
}
try {
  EventEmitter.defaultMaxListeners = -5;
} catch (err) {
  console.log(err.name, err.code, err.message);
}
EventEmitter.defaultMaxListeners = 3;
console.log(new EventEmitter().getMaxListeners(), e.getMaxListeners());
// node-differs-stderr: zelk's process warnings begin with (zelk:PID) and carry no --trace-warnings hint
