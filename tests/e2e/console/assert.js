// A falsy assertion writes "Assertion failed" (joined to a leading string) to standard error; nothing throws.
const cases = [
  [false, 'bad %s', 'x'],
  [false],
  [0, { a: 1 }],
  [null, 'msg', 2],
  [true, 'not printed'],
  [1, 'not printed'],
];
for (const args of cases) console.assert(...args);
console.log('done');
