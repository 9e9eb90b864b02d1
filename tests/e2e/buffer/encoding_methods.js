// The per-encoding shortcuts: <encoding>Write(string, offset, length) returns the bytes written and
// <encoding>Slice(start, end) decodes a range, for every encoding name Node gives them.
const b = Buffer.alloc(12);
const cases = [['utf8', 'hé€'], ['latin1', 'hé'], ['ascii', 'abc'], ['hex', 'a1b2c3'], ['base64', 'AQID'],
  ['base64url', 'AQID_w'], ['ucs2', 'hi']];
for (const [enc, text] of cases) {
  b.fill(0);
  const n = b[enc + 'Write'](text, 1);
  console.log(enc, n, b, JSON.stringify(b[enc + 'Slice'](1, 1 + n)));
}
b.fill(0);
console.log(b.utf8Write('abcdef', 2, 3), b, JSON.stringify(b.latin1Slice()), b.hexSlice(2));
console.log(Buffer.from('xyz').utf8Slice(1), Buffer.from('héllo').utf8Write('€'), Buffer.from('€uro').utf8Write('€€', 0, 4));
