// ok and the exported function itself: truthiness, the two texts for a missing message, and fail().
const assert = require('assert');

function report(label, fn) {
  try {
    fn();
    console.log(`${label}: passed`);
  } catch (err) {
    const fields = `generated=${err.generatedMessage} operator=${err.operator} actual=${String(err.actual)}`;
    console.log(`${label}: ${err.name} ${fields} expected=${String(err.expected)}`);
    console.log(JSON.stringify(err.message));
  }
}

const cases = [
  ['ok(1)', () => assert.ok(1)],
  ['assert("x")', () => assert('x')],
  ['ok()', () => assert.ok()],
  ['assert()', () => assert()],
  ['ok(undefined)', () => assert.ok(undefined)],
  ['ok(0)', () => assert.ok(0)],
  ['ok("")', () => assert.ok('')],
  ['assert(null)', () => assert(null)],
  ['ok(0, "custom")', () => assert.ok(0, 'custom')],
  ['ok(false, Error)', () => assert.ok(false, new RangeError('mine'))],
  // Node quotes the failing call from the source file, over several lines as written.
  ['nested call', () => assert(Number.isNaN(Math.max(1, 2)))],
  ['multi-line', () => assert.ok(typeof 1 ===
      'string', undefined)],
  ['fail()', () => assert.fail()],
  ['fail("boom")', () => assert.fail('boom')],
  ['fail(Error)', () => assert.fail(new TypeError('typed'))],
];
for (const [label, fn] of cases) report(label, fn);
