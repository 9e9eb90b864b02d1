// The comparison functions: which pairs pass, and the generated messages and fields of the failures.
const assert = require('assert');

function report(label, fn) {
  try {
    fn();
    console.log(`${label}: passed`);
  } catch (err) {
    console.log(`${label}: ${err.name} ${err.code} generated=${err.generatedMessage} operator=${err.operator}`);
    console.log(JSON.stringify(err.message));
  }
}

const cases = [
  ['equal NaN NaN', () => assert.equal(NaN, NaN)],
  ['equal 1 "1"', () => assert.equal(1, '1')],
  ['equal null undefined', () => assert.equal(null, undefined)],
  ['equal 1 2', () => assert.equal(1, 2)],
  ['notEqual 1 "1"', () => assert.notEqual(1, '1')],
  ['notEqual NaN NaN', () => assert.notEqual(NaN, NaN)],
  ['notEqual 1 2', () => assert.notEqual(1, 2)],
  ['strictEqual NaN NaN', () => assert.strictEqual(NaN, NaN)],
  ['strictEqual 1 2', () => assert.strictEqual(1, 2)],
  ['strictEqual 0 -0', () => assert.strictEqual(0, -0)],
  ['strictEqual strings', () => assert.strictEqual('a', 'b')],
  ['notStrictEqual 1 1', () => assert.notStrictEqual(1, 1)],
  ['notStrictEqual 0 -0', () => assert.notStrictEqual(0, -0)],
  ['deepEqual loose', () => assert.deepEqual({ a: 1, b: [2] }, { a: '1', b: ['2'] })],
  ['deepEqual differs', () => assert.deepEqual({ a: 1 }, { a: 2 })],
  ['notDeepEqual', () => assert.notDeepEqual({ a: 1 }, { a: '1' })],
  ['deepStrictEqual same', () => assert.deepStrictEqual(new Map([[1, { x: [1] }]]), new Map([[1, { x: [1] }]]))],
  ['deepStrictEqual loose pair', () => assert.deepStrictEqual({ a: 1 }, { a: '1' })],
  ['deepStrictEqual differs', () => assert.deepStrictEqual({ a: 1 }, { a: 2 })],
  ['deepStrictEqual multi-line', () => assert.deepStrictEqual({ a: 'x'.repeat(70), b: 1 }, [1, 2])],
  ['notDeepStrictEqual', () => assert.notDeepStrictEqual({ a: 1 }, { a: 1 })],
  ['notDeepStrictEqual differs', () => assert.notDeepStrictEqual({ a: 1 }, { a: '1' })],
  ['custom message', () => assert.strictEqual(1, 2, 'one is not two')],
  ['message is converted', () => assert.equal(1, 2, 42)],
  ['Error as message', () => assert.deepStrictEqual(1, 2, new TypeError('thrown as is'))],
];
for (const [label, fn] of cases) report(label, fn);

try {
  assert.strictEqual(1, 2);
} catch (err) {
  console.log(err.actual, err.expected, err instanceof assert.AssertionError, err instanceof Error);
}
