// AbortSignal.any follows the first of its signals to abort; an already aborted input decides at once.
const a = new AbortController();
const b = new AbortController();
const any = AbortSignal.any([a.signal, b.signal]);
any.addEventListener('abort', () => console.log('any aborted with', any.reason));
console.log(any.aborted);
b.abort('b first');
a.abort('a later');
console.log(any.aborted, any.reason);

// The second input is already aborted: the result is aborted at once, and the first input no longer matters.
const c = new AbortController();
const d = AbortSignal.abort('already');
const early = AbortSignal.any([c.signal, d]);
early.addEventListener('abort', () => console.log('never dispatched'));
console.log(early.aborted, early.reason);
c.abort('too late');
console.log(early.reason);

// Any iterable, read once; an empty one never aborts.
const e = new AbortController();
try {
  const fromSet = AbortSignal.any(new Set([e.signal]));
  e.abort();
  console.log('iterable:', fromSet.aborted, fromSet.reason.name);
} catch (err) {
  console.log('iterable:', err.code);
}
console.log(AbortSignal.any([]).aborted);

// Signals made by any can be combined again.
const f = new AbortController();
const nested = AbortSignal.any([AbortSignal.any([f.signal])]);
f.abort('deep');
console.log(nested.reason);

try {
  AbortSignal.any([a.signal, {}]);
} catch (err) {
  console.log(err.code, err.message);
}
// node-differs-line "iterable:": zelk takes any iterable of signals, as the web standard's sequence does; node 20 takes only an array
