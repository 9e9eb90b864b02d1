// Strings (quote choice, escapes, splitting, truncation), numbers, bigints and the other primitives.
const { inspect } = require('util');

const cases = [
  ['plain string', 'abc'],
  ['single quote inside', "it's"],
  ['both quotes', `a'b"c`],
  ['all three quotes', `a'b"c\`d`],
  ['quotes and ${', "a'b\"c${d}"],
  ['escapes', 'a\nb\tc\\d\x00\x07\x1b\x7f'],
  ['C1 controls', '\x85\x9b\xa0'],
  ['lone surrogates', '\ud83d|\ude00|\ud83d\ude00'],
  ['empty string', ''],
  ['negative zero', -0],
  ['zero', 0],
  ['fractions and exponents', [0.1, 1e21, 1e-7, -1.5]],
  ['non-finite', [NaN, Infinity, -Infinity]],
  ['bigint', 123n],
  ['negative bigint', -5n],
  ['symbol', Symbol('tag')],
  ['symbol without description', Symbol()],
  ['well-known symbol', Symbol.iterator],
  ['booleans', [true, false]],
  ['null and undefined', [null, undefined]],
];
for (const [label, value] of cases) console.log(`${label}: ${inspect(value)}`);

const separated = [123456789, -1234, 123, 1234.5678, -0, 1e21, 0.0001, 1000n, 1234567n, NaN];
for (const n of separated) console.log(`numericSeparator ${String(n)}: ${inspect(n, { numericSeparator: true })}`);

// Long strings split after each line feed when they do not fit the line.
console.log(inspect(`${'a'.repeat(40)}\n${'b'.repeat(40)}\nend`));
console.log(inspect({ key: `${'x'.repeat(70)}\ny` }));
// Short strings and strings without line feeds stay whole.
console.log(inspect('short\nlines'));
console.log(inspect('z'.repeat(90)));
// Truncation.
console.log(inspect('abcdefgh', { maxStringLength: 3 }));
console.log(inspect('abcd', { maxStringLength: 3 }));
console.log(inspect('abc', { maxStringLength: null }));
