// formatWithOptions, stripVTControlCharacters and getStringWidth.
const util = require('util');

console.log(util.formatWithOptions({ colors: true }, '%O and', { a: 1 }, 2));
console.log(util.formatWithOptions({ depth: 0 }, { a: { b: 1 } }));
console.log(util.formatWithOptions({ numericSeparator: true }, '%d %i %s', 12345, 67890, 1234.5));
for (const bad of [1, null, [], 'str']) {
  try {
    util.formatWithOptions(bad, 'x');
  } catch (err) {
    console.log(err.name, err.code, err.message);
  }
}

const colored = util.inspect({ a: 'b' }, { colors: true });
console.log(JSON.stringify(util.stripVTControlCharacters(colored)));
console.log(JSON.stringify(util.stripVTControlCharacters('\u001b]0;title\u0007text\u001b[1;31mred\u009b2K')));
try {
  util.stripVTControlCharacters(42);
} catch (err) {
  console.log(err.name, err.code, err.message);
}

