// Encoding names are normalised as Buffer's are, an unknown one fails at construction, and every encoding
// carries an incomplete unit over to the next chunk: half a UTF-16 code unit or a high surrogate, the bytes
// of a base64 group that is not complete.
const { StringDecoder } = require('string_decoder');

for (const name of ['UTF-8', 'utf-16le', 'UCS-2', 'Latin1', 'binary', 'hex', 'base64url', undefined, 'x-y-z']) {
  try {
    console.log(name, new StringDecoder(name).encoding);
  } catch (err) {
    console.log(name, err.name, err.code, err.message);
  }
}

const run = (encoding, chunks) => {
  const decoder = new StringDecoder(encoding);
  const parts = chunks.map((chunk) => decoder.write(Buffer.from(chunk)));
  parts.push(decoder.end());
  console.log(encoding, JSON.stringify(chunks), parts.map((p) => JSON.stringify(p)).join(' '));
};
run('hex', [[1, 255], [0xab]]);
run('latin1', [[0x63, 0x61, 0x66, 0xe9]]);
run('utf16le', [[0x61, 0x00, 0x62], [0x00, 0x63, 0x00]]);
run('utf16le', [[0x61, 0x00, 0x62]]);
run('utf16le', [[0x3d, 0xd8], [0x00, 0xde]]);
run('utf16le', [[0x3d, 0xd8, 0x00], [0xde]]);
run('utf16le', [[0x3d, 0xd8]]);
run('base64', [[1, 2, 3, 4], [5, 6]]);
run('base64', [[1], [2], [3], [4]]);
run('base64', [[1, 2, 3, 4]]);
run('base64url', [[0xfb, 0xff], [0xbf, 0x01]]);
run('ascii', [[0x61, 0xe9]]);

const decoder = new StringDecoder('utf8');
console.log('string', decoder.write('text'));
try {
  decoder.write(42);
} catch (err) {
  console.log(err.name, err.code, err.message);
}
