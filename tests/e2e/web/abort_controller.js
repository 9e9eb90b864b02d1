// AbortController and AbortSignal: abort once, default and custom reasons, listeners tied to a signal,
// throwIfAborted and the closed constructor.
const controller = new AbortController();
const { signal } = controller;
console.log(signal === controller.signal, signal instanceof EventTarget, signal.aborted, signal.reason, signal.onabort);

let events = 0;
signal.addEventListener('abort', (event) => {
  events++;
  console.log('listener', event.type, event.target === signal, signal.aborted);
});
signal.onabort = (event) => console.log('onabort', event.type);
signal.throwIfAborted();
controller.abort();
controller.abort('second reason is ignored');
console.log('events', events, signal.reason instanceof DOMException, signal.reason.name, signal.reason.code,
  signal.reason.message);
try {
  signal.throwIfAborted();
} catch (err) {
  console.log('thrown reason is the same object:', err === signal.reason);
}

// Any value but undefined is kept as the reason; null too.
for (const reason of [null, 0, 'text', new Error('custom')]) {
  const c = new AbortController();
  c.abort(reason);
  console.log(c.signal.aborted, c.signal.reason === reason);
}

// A listener registered with a signal is removed when that signal aborts; an aborted signal adds nothing.
const target = new EventTarget();
const tie = new AbortController();
target.addEventListener('ping', () => console.log('tied listener'), { signal: tie.signal });
target.dispatchEvent(new Event('ping'));
tie.abort();
target.dispatchEvent(new Event('ping'));
target.addEventListener('ping', () => console.log('never added'), { signal: tie.signal });
target.dispatchEvent(new Event('ping'));
try {
  target.addEventListener('ping', () => {}, { signal: 'not a signal' });
} catch (err) {
  console.log(err.code, err.message);
}

const aborted = AbortSignal.abort();
console.log(aborted.aborted, aborted.reason.name, aborted.reason.message);
console.log(AbortSignal.abort('why').reason);

try {
  new AbortSignal();
} catch (err) {
  console.log(err.name, err.message);
}
