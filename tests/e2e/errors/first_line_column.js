function f() { throw TypeError('boom'); } const where = (e) => /:(\d+:\d+)\)?$/m.exec(e.stack.split('\n')[1])[1];
// Positions on a file's first line are the file's own columns, as on every other line.
try {
  f();
} catch (err) {
  console.log('throw on line 1:', where(err));
}
const fromLine1 = [Error('a')]; const fromLine9 = Error('b');
console.log('created on line 8:', where(fromLine1[0]), where(fromLine9));
const saved = Error.prepareStackTrace;
Error.prepareStackTrace = (_, sites) => sites;
let sites;
try {
  f();
} catch (err) {
  sites = err.stack;
}
Error.prepareStackTrace = saved;
console.log('call site:', sites[0].getLineNumber(), sites[0].getColumnNumber());
