// console.log formats its arguments like util.format and ends each call with one line feed.
const cases = [
  ['%s is %d', 'x', 5],
  [],
  ['a', 1, true, null, undefined],
  ['100%', 'done'],
  [{ a: [1, 2], b: 'x' }],
  ['%o', 'str'],
  ['multi\nline'],
];
for (const args of cases) console.log(...args);
console.info('info goes to stdout');
console.debug('debug goes to stdout');
console.dirxml('dirxml goes to stdout', 1);
