// Names are lower-cased with their first "-" removed; encodings other than UTF-8 decode each chunk on its
// own, and an unknown name fails at the first write of bytes.
const { StringDecoder } = require('string_decoder');

for (const name of ['UTF-8', 'utf-16le', 'UCS-2', 'Latin1', 'hex', 'x-y-z']) {
  console.log(name, new StringDecoder(name).encoding);
}

const hex = new StringDecoder('hex');
console.log('hex', hex.write(Buffer.from([1, 255])), hex.end(Buffer.from([0xab])));
const latin1 = new StringDecoder('latin1');
console.log('latin1', latin1.write(Buffer.from([0x63, 0x61, 0x66, 0xe9])));
const utf16 = new StringDecoder('utf16le');
console.log('utf16le odd byte dropped', JSON.stringify(utf16.write(Buffer.from([0x61, 0x00, 0x62]))),
  JSON.stringify(utf16.write(Buffer.from([0x63, 0x00]))), JSON.stringify(utf16.end()));

const unknown = new StringDecoder('nope');
console.log('constructed', unknown.encoding, unknown.write('text'));
try {
  unknown.write(Buffer.from([1]));
} catch (err) {
  console.log(err.name, err.code, err.message);
}
try {
  new StringDecoder().write(42);
} catch (err) {
  console.log(err.name, err.code, err.message);
}
