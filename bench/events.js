// EventEmitter throughput: run with zelk and with node (bench/events.sh does both).
//   zelk bench/events.js [scale]     scale multiplies every iteration count (default 1)
const EventEmitter = require('events');

const now = typeof performance !== 'undefined' ? () => performance.now() : () => Date.now();
const scale = Number(process.argv[2]) || 1;
let sink = 0;

function time(label, count, fn) {
  const n = Math.round(count * scale);
  const start = now();
  fn(n);
  const ms = now() - start;
  console.log(`${label.padEnd(44)} ${ms.toFixed(1).padStart(9)} ms  ${((ms * 1e6) / n).toFixed(0).padStart(6)} ns/op`);
}

time('emit, 3 listeners, 2 arguments', 1e6, (n) => {
  const e = new EventEmitter();
  e.on('x', (a, b) => { sink += a; });
  e.on('x', (a, b) => { sink += b; });
  e.on('x', () => { sink++; });
  for (let i = 0; i < n; i++) e.emit('x', 1, 2);
});

time('emit, 1 listener, 1 argument', 1e6, (n) => {
  const e = new EventEmitter();
  e.on('x', (a) => { sink += a; });
  for (let i = 0; i < n; i++) e.emit('x', 1);
});

time('emit, 3 listeners, 5 arguments', 1e6, (n) => {
  const e = new EventEmitter();
  for (let k = 0; k < 3; k++) e.on('x', (a, b, c, d, f) => { sink += f; });
  for (let i = 0; i < n; i++) e.emit('x', 1, 2, 3, 4, 5);
});

time('emit with no listeners', 1e6, (n) => {
  const e = new EventEmitter();
  e.on('other', () => {});
  for (let i = 0; i < n; i++) e.emit('x', 1);
});

time('on + removeListener, 3 others present', 2e5, (n) => {
  const e = new EventEmitter();
  for (let k = 0; k < 3; k++) e.on('x', () => {});
  const f = () => {};
  for (let i = 0; i < n; i++) {
    e.on('x', f);
    e.removeListener('x', f);
  }
});

time('once + emit', 2e5, (n) => {
  const e = new EventEmitter();
  const f = () => { sink++; };
  for (let i = 0; i < n; i++) {
    e.once('x', f);
    e.emit('x');
  }
});

time('new EventEmitter', 2e5, (n) => {
  for (let i = 0; i < n; i++) sink += new EventEmitter()._eventsCount;
});

if (sink === -1) console.log(sink);
