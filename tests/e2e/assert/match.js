// match, doesNotMatch and ifError.
const assert = require('assert');

function report(label, fn) {
  try {
    fn();
    console.log(`${label}: passed`);
  } catch (err) {
    const kind = err instanceof assert.AssertionError ? 'AssertionError' : err.name;
    console.log(`${label}: ${kind} ${err.code} generated=${err.generatedMessage} operator=${err.operator}`);
    console.log(JSON.stringify(err.message));
  }
}

const cases = [
  ['match passes', () => assert.match('abc', /b/)],
  ['match fails', () => assert.match('abc', /x/)],
  ['match custom message', () => assert.match('abc', /x/, 'no x')],
  ['match empty message', () => assert.match('abc', /x/, '')],
  ['match Error message', () => assert.match('abc', /x/, new RangeError('given'))],
  ['match not a regexp', () => assert.match('abc', 'b')],
  ['doesNotMatch passes', () => assert.doesNotMatch('abc', /x/)],
  ['doesNotMatch fails', () => assert.doesNotMatch('abc', /b/)],
  ['ifError null', () => assert.ifError(null)],
  ['ifError undefined', () => assert.ifError(undefined)],
  ['ifError Error', () => assert.ifError(new RangeError('e'))],
  ['ifError string', () => assert.ifError('x')],
  ['ifError zero', () => assert.ifError(0)],
];
for (const [label, fn] of cases) report(label, fn);

try {
  assert.match('abc', /x/);
} catch (err) {
  console.log(err.actual, err.expected);
}
const error = new Error('the same');
try {
  assert.ifError(error);
} catch (err) {
  console.log(err === error);
}
