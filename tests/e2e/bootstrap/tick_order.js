// Next-ticks run before promise jobs; ticks queued by promise jobs run in a new pass after them.
const log = [];
Promise.resolve().then(() => {
  log.push('p1');
  process.nextTick(() => log.push('tick from p1'));
}).then(() => log.push('p2'));
process.nextTick(() => {
  log.push('t1');
  process.nextTick(() => log.push('t1 nested'));
  Promise.resolve().then(() => log.push('p from t1'));
});
process.nextTick((a, b) => log.push(`t2 ${a} ${b}`), 'x', 'y');
setTimeout(() => console.log(log.join('\n')), 5);
