// util.getStringWidth: the display width of text in a terminal (wide East Asian characters count 2,
// combining marks and control characters 0, escape sequences are left out unless asked).
// node-differs: getStringWidth is zelk's own export; node keeps it internal
const util = require('util');
const widths = ['abc', '\u001b[31mabc\u001b[39m', '古池や', 'ｱ', '한글', 'e\u0301', '\u200b', '😀', '\u0000x', ''];
for (const s of widths) console.log(JSON.stringify(s), util.getStringWidth(s));
console.log(util.getStringWidth('\u001b[31mab\u001b[39m', false));
