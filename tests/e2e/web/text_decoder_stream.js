// Streaming UTF-8 decode: an incomplete character at the end of a chunk waits for the next call.
const show = (s) => JSON.stringify(s);

function run(chunks) {
  const decoder = new TextDecoder();
  const out = chunks.map(([bytes, stream]) => decoder.decode(new Uint8Array(bytes), { stream }));
  return out.map(show).join(' ');
}

const cases = [
  [[[0xe2, 0x82], true], [[0xac], false]],
  [[[0xe2], true], [[0x82], true], [[0xac, 0x41], true]],
  [[[0xf0, 0x9f], true], [[0x98], true], [[0x80], false]],
  [[[0x41, 0xf0, 0x9f, 0x98], true], [[0x80, 0x42], false]],
  // The stream ends on an incomplete character: the final call flushes it as U+FFFD.
  [[[0xe2, 0x82], true], [[], false]],
  [[[0xe2, 0x82], true], [[0x41], false]],
  // Complete characters are never held back.
  [[[0xc3, 0xa9], true], [[0x41], true]],
  // Stray continuation bytes are not held back: they decode as U+FFFD at once.
  [[[0x80, 0x80, 0x80, 0x80], true], [[0x41], false]],
  // The byte-order mark is removed at the start of every call.
  [[[0xef, 0xbb], true], [[0xbf, 0x41], true], [[0xef, 0xbb, 0xbf, 0x42], false]],
];
for (const chunks of cases) console.log(run(chunks));

// The held-back bytes are copied: reusing the caller's buffer does not change them.
const decoder = new TextDecoder();
const chunk = new Uint8Array([0xe2, 0x82]);
console.log(show(decoder.decode(chunk, { stream: true })));
chunk.fill(0);
console.log(show(decoder.decode(new Uint8Array([0xac]))));

// Fatal mode: the held-back bytes of an unfinished stream fail on the final call.
const fatal = new TextDecoder('utf-8', { fatal: true });
console.log(show(fatal.decode(new Uint8Array([0xe2, 0x82]), { stream: true })));
try {
  fatal.decode();
} catch (err) {
  console.log(err.code);
}
console.log(show(fatal.decode(new Uint8Array([0x41]))));

// The stream option means nothing to the other decoders.
console.log('latin1 stream:', show(new TextDecoder('latin1').decode(new Uint8Array([0xe2, 0x82]), { stream: true })));
// node-differs-line "latin1 stream:": node 20 maps 0x80-0x9f through windows-1252 when streaming but not otherwise; zelk reads the latin1 label as plain latin1 both ways
