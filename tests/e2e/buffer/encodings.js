// Round trips through every encoding, and what each decoder does with text that is not valid for it.
const samples = ['', 'hello', 'héllo wörld', '€ and 😀', 'line\nbreak\ttab', '\u00ff\u0100'];
const encodings = ['utf8', 'utf-8', 'UTF8', 'utf16le', 'ucs2', 'latin1', 'binary', 'ascii', 'base64', 'base64url', 'hex'];

for (const enc of encodings) {
  for (const s of samples) {
    const bytes = Buffer.from(s, enc);
    console.log(enc.padEnd(9), JSON.stringify(s).padEnd(26), bytes.toString('hex').padEnd(40),
      JSON.stringify(bytes.toString(enc)), Buffer.byteLength(s, enc));
  }
}

// Every byte value survives the binary-safe encodings.
const all = Buffer.alloc(256);
for (let i = 0; i < 256; i++) all[i] = i;
for (const enc of ['hex', 'base64', 'base64url', 'latin1', 'binary']) {
  const text = all.toString(enc);
  console.log(enc, text.length, Buffer.from(text, enc).equals(all));
}
console.log('utf16le', Buffer.from(all.toString('utf16le'), 'utf16le').equals(all));

// Decoding text that is not valid for the encoding.
const invalid = [
  ['hex', '68656c6c6f'], ['hex', 'abz'], ['hex', '6g'], ['hex', 'abc'], ['hex', 'ABCDEF'], ['hex', 'zz11'],
  ['hex', '12 34'], ['hex', ''],
  ['base64', 'aGk'], ['base64', 'aGk='], ['base64', 'a G k'], ['base64', 'aGk=aGk='], ['base64', 'a'],
  ['base64', '-_8'], ['base64', '+/8='], ['base64', 'aGVs\nbG8='], ['base64', '!!aGk!!'], ['base64', '====='],
  ['base64url', 'aGk='], ['base64url', '+/8'], ['base64url', 'a.G.k'],
  ['ascii', 'é€'], ['latin1', 'é€😀'], ['latin1', '\ud800'], ['utf16le', '\ud800'], ['utf8', '\ud800x\udc00'],
];
for (const [enc, text] of invalid) {
  console.log(enc, JSON.stringify(text), Buffer.from(text, enc));
}

// Decoding bytes that are not valid for the encoding.
const bytes = [
  ['utf8', [0xe2, 0x82]], ['utf8', [0xc3, 0x28]], ['utf8', [0xff, 0x61, 0xf0, 0x9f, 0x98]],
  ['utf8', [0xed, 0xa0, 0x80]], ['ascii', [0xe9, 0x80, 0xff]], ['latin1', [0xe9, 0x80, 0xff]],
  ['utf16le', [0x61, 0x00, 0x62]], ['utf16le', [0x3d, 0xd8, 0x61, 0x00]],
  ['base64', [0xfb, 0xff]], ['base64url', [0xfb, 0xff]], ['base64', [1]], ['base64url', [1]],
];
for (const [enc, list] of bytes) {
  const text = Buffer.from(list).toString(enc);
  console.log(enc, list.join(','), JSON.stringify(text), [...text].map((c) => c.codePointAt(0).toString(16)).join(' '));
}
