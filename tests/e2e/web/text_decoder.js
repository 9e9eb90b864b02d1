// TextDecoder: labels, the byte-order mark, the single-byte and UTF-16 decoders, fatal mode and the input forms.
const show = (s) => JSON.stringify(s);

for (const label of ['utf-8', ' UTF8 ', 'unicode-1-1-utf-8', 'UTF-16LE', 'utf-16', 'latin1', 'ISO-8859-1', 'ascii',
  'windows-1252', undefined]) {
  const d = new TextDecoder(label);
  console.log(show(label), d.encoding, d.fatal, d.ignoreBOM);
}
for (const label of ['utf-32', 'utf-16be', '', null]) {
  try {
    new TextDecoder(label);
  } catch (err) {
    console.log(err.name, err.code, err.message, Object.keys(err).join(','));
  }
}

const utf8 = new TextDecoder();
const bom = new Uint8Array([0xef, 0xbb, 0xbf, 0x41]);
console.log(show(utf8.decode(bom)), show(new TextDecoder('utf-8', { ignoreBOM: true }).decode(bom)));
console.log(show(utf8.decode(new Uint8Array([0xef, 0xbb, 0xbf, 0xef, 0xbb, 0xbf]))));
console.log(show(utf8.decode()), show(utf8.decode(new Uint8Array(0))));
console.log(show(utf8.decode(new Uint8Array([0x61, 0xff, 0x62, 0xe2, 0x82]))));

// Input forms: a view over part of a buffer, another typed array, a DataView, an ArrayBuffer, a plain array.
const buf = new Uint8Array([0x78, 0x68, 0x69, 0x78]);
console.log(show(utf8.decode(buf.subarray(1, 3))));
console.log(show(utf8.decode(new Uint16Array([0x6968]))));
console.log(show(utf8.decode(new DataView(buf.buffer, 1, 2))));
console.log(show(utf8.decode(buf.buffer)));
try {
  utf8.decode([0xe2, 0x82, 0xac]);
} catch (err) {
  console.log('plain array', err.name, err.code);
}
console.log(show(utf8.decode(Buffer.from('buffer'))));

// Latin-1: every byte is the code point of the same value.
const latin = new TextDecoder('latin1');
const latinText = latin.decode(new Uint8Array([0x41, 0x80, 0x9f, 0xe9, 0xff]));
console.log(Array.from(latinText, (c) => c.codePointAt(0)).join(' '));

// UTF-16LE: low byte first, an odd last byte dropped.
const utf16 = new TextDecoder('utf-16le');
console.log(show(utf16.decode(new Uint8Array([0x68, 0x00, 0x69, 0x00, 0x21]))));
console.log(show(utf16.decode(new Uint8Array([0x3d, 0xd8, 0x00, 0xde]))));

// Fatal mode throws on ill-formed input and leaves well-formed input alone.
const fatal = new TextDecoder('utf-8', { fatal: true });
console.log(fatal.fatal, show(fatal.decode(new Uint8Array([0xc3, 0xa9]))));
for (const bytes of [[0xff], [0xc3], [0xed, 0xa0, 0x80], [0x61, 0x80]]) {
  try {
    fatal.decode(new Uint8Array(bytes));
  } catch (err) {
    console.log(bytes.join(','), err.name, err.code, err.message);
  }
}
