// Argument errors: Node's codes, classes and messages.
const { Buffer: B, transcode } = require('buffer');
const cases = [
  ['alloc(-1)', () => B.alloc(-1)],
  ['alloc("5")', () => B.alloc('5')],
  ['alloc(NaN)', () => B.alloc(NaN)],
  ['from(5)', () => B.from(5)],
  ['from(null)', () => B.from(null)],
  ['from(Symbol())', () => B.from(Symbol('s'))],
  ['from("a", "utf32")', () => B.from('a', 'utf32')],
  ['from(ArrayBuffer, 5)', () => B.from(new ArrayBuffer(4), 5)],
  ['from(ArrayBuffer, 1, 5)', () => B.from(new ArrayBuffer(4), 1, 5)],
  ['toString("utf32")', () => B.from('a').toString('utf32')],
  ['write("a", "nope")', () => B.alloc(2).write('a', 'nope')],
  ['fill("zz", "hex")', () => B.alloc(3).fill('zz', 'hex')],
  ['fill("a", "bogus")', () => B.alloc(3).fill('a', 'bogus')],
  ['concat("x")', () => B.concat('x')],
  ['concat([b, 1])', () => B.concat([B.from('a'), 1])],
  ['compare(b, "x")', () => B.compare(B.from('a'), 'x')],
  ['compare([], b)', () => B.compare([], B.from('a'))],
  ['equals("x")', () => B.from('a').equals('x')],
  ['b.compare("x")', () => B.from('a').compare('x')],
  ['b.copy("x")', () => B.from('a').copy('x')],
  ['byteLength(5)', () => B.byteLength(5)],
  ['indexOf({})', () => B.from('a').indexOf({})],
  ['indexOf("a", 0, "utf32")', () => B.from('a').indexOf('a', 0, 'utf32')],
  ['swap16 of 3', () => B.alloc(3).swap16()],
  ['swap32 of 6', () => B.alloc(6).swap32()],
  ['swap64 of 4', () => B.alloc(4).swap64()],
  ['transcode(b, "utf8", "nope")', () => transcode(B.from('a'), 'utf8', 'nope')],
  ['Buffer() without new', () => B('x')],
];
for (const [label, fn] of cases) {
  try {
    console.log(label, 'returned', fn());
  } catch (e) {
    // The engine words its own class-call error differently; its class is what matters.
    const message = e.code === undefined ? '' : e.message;
    console.log(label, e.name, e.code, message);
  }
}
// node-differs-line "It must be >= 0 && <= ": the engine caps an ArrayBuffer at 2**31-1 bytes, so kMaxLength is smaller than node's 2**32
