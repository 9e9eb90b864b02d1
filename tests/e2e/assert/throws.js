// throws and doesNotThrow: how the thrown value is matched against `expected`, the failure texts, and that
// a value that does not match is rethrown unchanged.
const assert = require('assert');

function report(label, fn) {
  try {
    fn();
    console.log(`${label}: passed`);
  } catch (err) {
    const kind = err instanceof assert.AssertionError ? `AssertionError operator=${err.operator}` : err.name;
    console.log(`${label}: ${kind} ${JSON.stringify(err.message)}`);
  }
}

const typeError = () => {
  throw new TypeError('boom');
};
const coded = () => {
  const err = new Error('boom');
  err.code = 'E1';
  throw err;
};
// The engine words its own TypeErrors in its own way: only their class is shown.
const engineError = (fn) => () => {
  try {
    fn();
  } catch (err) {
    if (err instanceof TypeError && err.message !== 'boom') throw new Error(`engine ${err.name}`);
    throw err;
  }
};
class NotAnError {
  constructor() {
    this.kind = 'plain';
  }
}

const cases = [
  ['no expected', () => assert.throws(typeError)],
  ['class matches', () => assert.throws(typeError, TypeError)],
  ['base class matches', () => assert.throws(typeError, Error)],
  ['other Error class rethrows', () => assert.throws(typeError, RangeError)],
  ['regexp on name and message', () => assert.throws(typeError, /^TypeError: boom$/)],
  ['regexp misses', () => assert.throws(typeError, /nothing/)],
  ['object with regexp', () => assert.throws(coded, { code: 'E1', message: /bo/ })],
  ['object misses', () => assert.throws(coded, { code: 'E2' })],
  ['object deep value', () => assert.throws(() => { throw { info: { list: [1] } }; }, { info: { list: [1] } })],
  ['expected Error instance', () => assert.throws(typeError, new TypeError('boom'))],
  ['expected Error instance misses', () => assert.throws(typeError, new TypeError('other'))],
  ['validator true', () => assert.throws(typeError, (err) => err.message === 'boom')],
  ['validator truthy only', () => assert.throws(typeError, () => 1)],
  ['validator this', () => assert.throws(typeError, function () {
    return Object.keys(this).length === 0 && Object.getPrototypeOf(this) === Object.prototype;
  })],
  ['class not deriving from Error', engineError(() => assert.throws(typeError, NotAnError))],
  ['instance of plain class', () => assert.throws(() => { throw new NotAnError(); }, NotAnError)],
  ['expected null', engineError(() => assert.throws(typeError, null))],
  ['expected number', () => assert.throws(typeError, 5)],
  ['no exception', () => assert.throws(() => {})],
  ['no exception, string message', () => assert.throws(() => {}, 'should throw')],
  ['no exception, empty message', () => assert.throws(() => {}, TypeError, '')],
  ['no exception, Error message', () => assert.throws(() => {}, TypeError, new RangeError('given'))],
  ['not a function', () => assert.throws(42, TypeError)],
  ['doesNotThrow passes', () => assert.doesNotThrow(() => 1)],
  ['doesNotThrow', () => assert.doesNotThrow(typeError)],
  ['doesNotThrow custom message', () => assert.doesNotThrow(typeError, 'ignored')],
  ['doesNotThrow Error message', () => assert.doesNotThrow(typeError, new RangeError('ignored'))],
  ['doesNotThrow string thrown', () => assert.doesNotThrow(() => { throw 'text'; })],
];
for (const [label, fn] of cases) report(label, fn);

try {
  assert.throws(() => {});
} catch (err) {
  console.log(err.generatedMessage, err.actual, err.expected);
}
try {
  assert.throws(() => {}, TypeError);
} catch (err) {
  console.log(err.expected === TypeError);
}
const thrown = new RangeError('same');
try {
  assert.throws(() => {
    throw thrown;
  }, TypeError);
} catch (err) {
  console.log(err === thrown);
}
try {
  assert.doesNotThrow(() => {
    throw thrown;
  });
} catch (err) {
  console.log(err.actual === thrown, err.generatedMessage);
}
