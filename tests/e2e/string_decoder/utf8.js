// UTF-8 holds back a character cut at the end of a chunk until the next chunk completes it; end() turns
// what is still held back into U+FFFD.
const { StringDecoder } = require('string_decoder');

const show = (text) => JSON.stringify(text);
const cases = [
  ['euro split 2+1', [[0xe2, 0x82], [0xac]]],
  ['euro split 1+1+1', [[0xe2], [0x82], [0xac]]],
  ['four-byte split 1+3', [[0xf0], [0x9f, 0x98, 0x80]]],
  ['four-byte split 3+1', [[0xf0, 0x9f, 0x98], [0x80]]],
  ['text then cut character', [[0x61, 0x62, 0xc3], [0xa9, 0x63]]],
  ['invalid lead byte', [[0xff, 0x61]]],
  ['stray continuation bytes', [[0x80, 0x80, 0x80, 0x80], [0x61]]],
  ['lone lead byte then ascii', [[0xe2], [0x61]]],
  ['bytes that start nothing', [[0x61, 0xfe], [0xff], [0x62]]],
  ['cut character then lead byte', [[0xe2, 0x82], [0xe2, 0x82, 0xac]]],
  ['cut at the end', [[0xf0, 0x9f]]],
];
for (const [label, chunks] of cases) {
  const decoder = new StringDecoder('utf8');
  const parts = chunks.map((chunk) => decoder.write(Buffer.from(chunk)));
  parts.push(decoder.end());
  console.log(label, parts.map(show).join(' '));
}

const d = new StringDecoder();
console.log('default encoding', d.encoding);
console.log(show(d.write(Buffer.from([0xe2, 0x82]))));
console.log('string in the middle', show(d.write('plain')));
console.log(show(d.end()));
console.log('end with a chunk', show(d.end(Buffer.from([0xe2, 0x82, 0xac, 0xe2]))));

// Views over a larger buffer decode only their own bytes.
const backing = new Uint8Array([0x78, 0x68, 0x69, 0x78]);
console.log('views', show(new StringDecoder().write(new DataView(backing.buffer, 1, 2))),
  show(new StringDecoder().write(backing.subarray(1, 3))));
