// The 'error' event: thrown when nobody listens, ERR_UNHANDLED_ERROR for non-Error values, errorMonitor.
const EventEmitter = require('events');
const { errorMonitor } = EventEmitter;

const cases = [
  ['an Error', new TypeError('bad thing')],
  ['a string', 'boom'],
  ['a number', 42],
  ['an object', { code: 7 }],
  ['no argument'],
];
for (const [label, ...args] of cases) {
  const e = new EventEmitter();
  try {
    e.emit('error', ...args);
    console.log(label, 'did not throw');
  } catch (err) {
    console.log(label, '->', err.name, err.code, JSON.stringify(err.message),
                'same:', args.length > 0 && err === args[0], 'context:', err.context);
  }
}

// errorMonitor sees the error first, then the emission still throws.
const m = new EventEmitter();
m.on(errorMonitor, (err, extra) => console.log('monitor saw', err.message, extra));
try {
  m.emit('error', new Error('watched'), 'x');
} catch (err) {
  console.log('then threw', err.message);
}

// With an 'error' listener nothing is thrown; the monitor still runs first.
m.on('error', (err) => console.log('handled', err.message));
console.log('emit returned', m.emit('error', new Error('caught')));

// A listener that throws stops the emission; later listeners are not called.
const t = new EventEmitter();
t.on('go', () => { throw new Error('listener failed'); });
t.on('go', () => console.log('never printed'));
try {
  t.emit('go');
} catch (err) {
  console.log('propagated', err.message);
}
