// Timers convert to their id; clearTimeout takes the object, the number or the string.
const a = setTimeout(() => console.log('a ran'), 5);
const b = setTimeout(() => console.log('b ran'), 5);
const c = setTimeout(() => console.log('c ran'), 5);
const d = setTimeout((x, y) => console.log('d ran with', x, y), 5, 'one', 2);
console.log(typeof +a, +b === +b, `${c}` === String(+c), +a !== +b);
clearTimeout(+a);
clearTimeout(String(b));
clearTimeout(c.close() && 'not an id');
clearTimeout(undefined);
clearTimeout({});
clearTimeout(123456);
console.log(c._destroyed, d._destroyed, d._idleTimeout, d._repeat, d._timerArgs);
const iv = setInterval(() => {}, 3);
console.log(iv._repeat, iv._idleTimeout);
clearInterval(+iv);
for (const delay of [0, -1, NaN, undefined, 0.5, '7', 'x', 3.5]) {
  const t = setTimeout(() => {}, delay);
  console.log(JSON.stringify(delay) ?? 'undefined', t._idleTimeout);
  clearTimeout(t);
}
