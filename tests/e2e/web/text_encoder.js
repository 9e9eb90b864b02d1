// TextEncoder: UTF-8 bytes with lone surrogates as U+FFFD, and encodeInto never splitting a character.
const encoder = new TextEncoder();
const hex = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join(' ');

console.log(encoder.encoding, encoder.encode() instanceof Uint8Array, encoder.encode().length);
for (const input of ['abc', 'h\u00e9', '\u20ac', '\u{1f600}', '\ud800', 'a\udc00b', '\ud83d', 42, null, undefined]) {
  console.log(JSON.stringify(input), hex(encoder.encode(input)));
}

// [source, destination size]
const cases = [
  ['\u20ac', 2],
  ['\u20ac', 3],
  ['\u20ac', 10],
  ['a\u{1f600}b', 3],
  ['a\u{1f600}b', 5],
  ['a\u{1f600}b', 6],
  ['\ud800x', 3],
  ['\ud800x', 2],
  ['', 4],
  ['abc', 0],
];
for (const [src, size] of cases) {
  const dest = new Uint8Array(size).fill(0xff);
  const result = encoder.encodeInto(src, dest);
  console.log(JSON.stringify(src), size, JSON.stringify(result), Object.keys(result).join(','), hex(dest));
}

// A view into a larger buffer is written from its own start.
const backing = new Uint8Array(6);
console.log(JSON.stringify(encoder.encodeInto('xyz', backing.subarray(2, 4))), hex(backing));

try {
  encoder.encodeInto('a', [0, 0]);
} catch (err) {
  console.log(err.name, err.code, err.message);
}
