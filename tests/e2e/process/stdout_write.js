// stdout/stderr write synchronously; callbacks run on the next tick; bad chunks throw. Piped, the streams
// are not terminals.
const out = process.stdout;
console.log(out.write('a\n', () => console.log('callback')));
out.write('b\n', 'utf8');
out.write(Buffer.from('c\n'));
out.write(new Uint8Array([100, 10]));
out.write('650a', 'hex');
out.write('Zgo=', 'base64');
console.log(out.writable, out.writableLength, out instanceof require('stream').Writable);
for (const bad of [5, { a: 1 }, null]) {
  try {
    out.write(bad);
  } catch (e) {
    console.log(e.code, e.message);
  }
}
process.stderr.write('to stderr\n');
console.log(out.fd, process.stderr.fd, out.isTTY, out.columns, out._isStdio);
console.log('sync');
