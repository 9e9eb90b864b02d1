// throws/doesNotThrow take functions, rejects/doesNotReject a promise or a function returning one:
// anything else is an error of the caller, never a pass.
const assert = require('assert');
const show = (label, f) => {
  try {
    f();
    console.log(label, 'passed');
  } catch (e) {
    console.log(label, e.code, e.message);
  }
};
show('throws(undefined)', () => assert.throws(undefined));
show('throws(42)', () => assert.throws(42));
show('throws("x", Error)', () => assert.throws('x', Error));
show('doesNotThrow("x")', () => assert.doesNotThrow('x'));
(async () => {
  const cases = [['rejects', 5], ['rejects', undefined], ['rejects', () => 5], ['rejects', () => ({})],
    ['doesNotReject', 5], ['doesNotReject', () => 5], ['rejects', { then() {}, catch() {} }]];
  for (const [name, value] of cases) {
    try {
      await assert[name](value);
      console.log(name, 'passed');
    } catch (e) {
      console.log(name, e.code, e.message);
    }
  }
})();
