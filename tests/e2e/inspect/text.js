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
console.log(JSON.stringify(util.stripVTControlCharacters(42)));

const widths = ['abc', '\u001b[31mabc\u001b[39m', '古池や', 'ｱ', '한글', 'e\u0301', '\u200b', '😀', '\u0000x', ''];
for (const s of widths) console.log(JSON.stringify(s), util.getStringWidth(s));
console.log(util.getStringWidth('\u001b[31mab\u001b[39m', false));
