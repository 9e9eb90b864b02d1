// Event and CustomEvent: construction, getters before and after dispatch, preventDefault and the constants.
const e = new Event('ping');
console.log(e.type, e.bubbles, e.cancelable, e.composed, e.defaultPrevented, e.isTrusted, e.eventPhase);
console.log(e.target, e.currentTarget, e.srcElement, e.composedPath(), e.returnValue, typeof e.timeStamp);
console.log(new Event(42).type, new Event(undefined).type);

const flags = new Event('x', { bubbles: 1, cancelable: 'yes', composed: {} });
console.log(flags.bubbles, flags.cancelable, flags.composed);

// preventDefault counts only for cancelable events.
const target = new EventTarget();
for (const cancelable of [false, true]) {
  const ev = new Event('go', { cancelable });
  target.addEventListener('go', (event) => event.preventDefault(), { once: true });
  const result = target.dispatchEvent(ev);
  console.log('cancelable', cancelable, 'result', result, 'defaultPrevented', ev.defaultPrevented, 'returnValue',
    ev.returnValue);
}

const dispatched = new Event('done');
target.dispatchEvent(dispatched);
console.log(dispatched.target === target, dispatched.currentTarget === target, dispatched.srcElement === target,
  dispatched.eventPhase, dispatched.composedPath().length, dispatched.composedPath()[0] === target);

console.log(Event.NONE, Event.CAPTURING_PHASE, Event.AT_TARGET, Event.BUBBLING_PHASE);

try {
  new Event();
} catch (err) {
  console.log(err.name, err.code, err.message);
}

// CustomEvent is a global, as in Node.
console.log(typeof globalThis.CustomEvent);
const custom = new CustomEvent('c', { detail: { n: 1 } });
const noDetail = new CustomEvent('c');
console.log(custom.type, custom.detail, noDetail.detail, new CustomEvent('c', { detail: undefined }).detail,
  new CustomEvent('c', { detail: 0 }).detail, custom instanceof Event);
