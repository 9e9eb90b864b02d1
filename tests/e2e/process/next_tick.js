// nextTick passes extra arguments and runs ticks before promise jobs; ticks queued by ticks run first too.
Promise.resolve().then(() => {
  console.log('promise 1');
  process.nextTick(() => console.log('tick from promise'));
}).then(() => console.log('promise 2'));
process.nextTick((a, b) => {
  console.log('tick', a, b);
  process.nextTick(() => console.log('nested tick'));
}, 1, 2);
process.nextTick((...args) => console.log('no args', args.length));
try {
  process.nextTick('nope');
} catch (e) {
  console.log(e.code, e.message);
}
console.log('sync');
