// EventTarget: registration order, duplicates, once, handleEvent objects, changes during a dispatch,
// stopImmediatePropagation and the "on" handler property.
const log = [];
const target = new EventTarget();
const a = () => log.push('a');
const b = function (event) {
  log.push(`b this=${this === target} type=${event.type}`);
};
const handler = { handleEvent(event) { log.push(`handleEvent this=${this === handler} ${event.type}`); } };

target.addEventListener('x', a);
target.addEventListener('x', a);
target.addEventListener('x', a, { once: true });
target.addEventListener('x', b);
target.addEventListener('x', handler);
target.addEventListener('x', null);
target.addEventListener('x', undefined);
target.dispatchEvent(new Event('x'));
console.log('duplicates:', log.splice(0).join(' | '));

target.addEventListener('once', a, { once: true });
target.addEventListener('once', b, true);
target.dispatchEvent(new Event('once'));
target.dispatchEvent(new Event('once'));
console.log('once:', log.splice(0).join(' | '));

target.removeEventListener('x', a);
target.removeEventListener('x', a);
target.removeEventListener('x', () => {});
target.removeEventListener('nothing', a);
target.dispatchEvent(new Event('x'));
console.log('removed:', log.splice(0).join(' | '));

// Listeners added during a dispatch wait for the next one; removed ones still run this time.
const t2 = new EventTarget();
const late = () => log.push('late');
const second = () => log.push('second');
t2.addEventListener('e', () => {
  log.push('first');
  t2.addEventListener('e', late);
  t2.removeEventListener('e', second);
});
t2.addEventListener('e', second);
t2.dispatchEvent(new Event('e'));
log.push('/');
t2.dispatchEvent(new Event('e'));
console.log('during:', log.splice(0).join(' '));

// A once-listener that dispatches the same type again is already gone.
const t3 = new EventTarget();
t3.addEventListener('r', () => {
  log.push('r');
  t3.dispatchEvent(new Event('r'));
}, { once: true });
t3.dispatchEvent(new Event('r'));
console.log('reentrant once:', log.splice(0).join(' '));

// stopImmediatePropagation skips later listeners but not the handler property.
const t4 = new EventTarget();
t4.addEventListener('s', (event) => {
  log.push('one');
  event.stopImmediatePropagation();
});
t4.addEventListener('s', () => log.push('two'));
t4.ons = function (event) {
  log.push(`ons this=${this === t4} ${event.type}`);
};
t4.dispatchEvent(new Event('s'));
console.log('stop:', log.splice(0).join(' '));

// Types are table keys as given: 1 and "1" are different types for registration.
const t5 = new EventTarget();
t5.addEventListener(1, () => log.push('number key'));
t5.addEventListener('1', () => log.push('string key'));
t5.dispatchEvent(new Event(1));
console.log('keys:', log.splice(0).join(' '));

// The handler property runs outside the guard: its exception reaches the caller.
t4.ons = () => {
  throw new Error('from handler property');
};
try {
  t4.dispatchEvent(new Event('nothing-registered'));
  t4.onnothing = t4.ons;
  t4.dispatchEvent(new Event('nothing'));
} catch (err) {
  console.log('caught:', err.message);
}

for (const value of [{ type: 'x' }, 'x', undefined]) {
  try {
    target.dispatchEvent(value);
  } catch (err) {
    console.log(err.name, err.code, err.message);
  }
}
// node-differs-line "during:": a listener added during a dispatch waits for the next dispatch, as the DOM standard says; node 20 runs it in the same dispatch
// node-differs-line "stop:": zelk calls an on<type> handler property of any EventTarget (after the listeners, even past stopImmediatePropagation); node has handler properties only on particular classes (AbortSignal.onabort)
// node-differs-line "caught:": zelk calls an on<type> handler property of any EventTarget, so its exception reaches the caller; node has no such property here
