// captureRejections: a rejected promise returned by a listener becomes an 'error' event.
const EventEmitter = require('events');

const e = new EventEmitter({ captureRejections: true });
e.on('error', (err) => console.log('error event:', err.message));
e.on('job', async (n) => {
  if (n > 1) throw new Error(`job ${n} failed`);
  return n;
});
e.on('job', () => 'plain value');
e.emit('job', 1);
e.emit('job', 2);
console.log('emitted');

// Without the option a rejection is not caught by the emitter.
const plain = new EventEmitter();
plain.on('error', () => console.log('not called'));
plain.on('job', async () => { throw new Error('loose'); });
process.on('unhandledRejection', (reason) => console.log('unhandled:', reason.message));
plain.emit('job');

console.log(EventEmitter.captureRejections, typeof EventEmitter.captureRejectionSymbol,
            EventEmitter.captureRejectionSymbol === Symbol.for('nodejs.rejection'));
