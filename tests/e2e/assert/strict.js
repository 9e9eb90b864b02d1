// assert.strict and the "assert/strict" module: loose comparisons replaced by the strict ones.
const assert = require('assert');
const strict = require('assert/strict');
const prefixed = require('node:assert/strict');

console.log(strict === assert.strict, prefixed === strict, strict.strict === strict, strict !== assert);
console.log(Object.keys(strict).join());
console.log(strict.equal === assert.strictEqual, strict.notEqual === assert.notStrictEqual);
console.log(strict.deepEqual === assert.deepStrictEqual, strict.notDeepEqual === assert.notDeepStrictEqual);
console.log(strict.throws === assert.throws, strict.AssertionError === assert.AssertionError);

const cases = [
  ['strict.equal 1 "1"', () => strict.equal(1, '1')],
  ['strict.notEqual 1 "1"', () => strict.notEqual(1, '1')],
  ['strict.deepEqual', () => strict.deepEqual({ a: 1 }, { a: '1' })],
  ['strict(0)', () => strict(0)],
  ['strict()', () => strict()],
  ['strict(1)', () => strict(1)],
];
for (const [label, fn] of cases) {
  try {
    fn();
    console.log(`${label}: passed`);
  } catch (err) {
    console.log(`${label}: ${err.operator} ${JSON.stringify(err.message)}`);
  }
}
// node-differs-line "fail,AssertionError,ok,": zelk leaves out assert.CallTracker, deprecated in Node 20 (DEP0173)
