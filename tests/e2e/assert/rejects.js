// rejects and doesNotReject: promises and functions returning them, matching like throws, and the
// rejection texts.
const assert = require('assert');

async function report(label, fn) {
  const pending = fn();
  console.log(`${label}: returns a promise ${pending instanceof Promise}`);
  try {
    await pending;
    console.log(`${label}: resolved`);
  } catch (err) {
    const kind = err instanceof assert.AssertionError ? `AssertionError operator=${err.operator}` : err.name;
    console.log(`${label}: rejected ${kind} ${JSON.stringify(err.message)}`);
  }
}

const failing = () => Promise.reject(new TypeError('nope'));
const cases = [
  ['promise, matching class', () => assert.rejects(failing(), TypeError)],
  ['function, matching object', () => assert.rejects(failing, { name: 'TypeError', message: /no/ })],
  ['async function, regexp', () => assert.rejects(async () => { throw new Error('late'); }, /late/)],
  ['non-matching class', () => assert.rejects(failing, RangeError)],
  ['fulfils', () => assert.rejects(Promise.resolve(1))],
  ['fulfils, string message', () => assert.rejects(Promise.resolve(1), 'must reject')],
  ['fulfils, Error message', () => assert.rejects(Promise.resolve(1), TypeError, new RangeError('given'))],
  ['function throws synchronously', () => assert.rejects(() => { throw new Error('sync'); }, Error)],
  ['doesNotReject fulfils', () => assert.doesNotReject(Promise.resolve(2))],
  ['doesNotReject rejects', () => assert.doesNotReject(failing)],
  ['doesNotReject custom message', () => assert.doesNotReject(failing(), 'custom')],
];

(async () => {
  for (const [label, fn] of cases) await report(label, fn);
  const reason = new TypeError('reason');
  await assert.doesNotReject(Promise.reject(reason)).catch((err) => console.log(err.actual === reason));
})();
