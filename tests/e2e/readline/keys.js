// emitKeypressEvents: the key objects for letters, controls, escapes and function keys, and the
// cursor-control functions on any writable (and on a missing stream).
const readline = require('readline');
const { PassThrough, Writable } = require('stream');

const input = new PassThrough();
readline.emitKeypressEvents(input);
readline.emitKeypressEvents(input);
input.on('keypress', (s, key) => console.log(JSON.stringify(s), JSON.stringify(key)));
const chunks = ['a', 'Z', '7', ' ', '\r', '\n', '\t', '\x7f', '\b', '\x01', '\x1a', '\x1bx', '\x1b[A', '\x1b[B',
  '\x1b[C', '\x1b[D', '\x1b[H', '\x1b[F', '\x1b[3~', '\x1b[5~', '\x1b[1;5C', '\x1b[1;2D', '\x1b[1;3A', '\x1bOP',
  '\x1b[15~', '\x1b[Z', 'é', '€', '😀', 'ab', '\x1b\x1b[A', '\x1b[2~'];
for (const c of chunks) input.write(c);

setImmediate(() => {
  const out = [];
  const w = new Writable({
    write(chunk, enc, cb) {
      out.push(String(chunk));
      cb();
    },
  });
  const results = [
    readline.cursorTo(w, 3), readline.cursorTo(w, 3, 4), readline.cursorTo(w),
    readline.moveCursor(w, 2, -1), readline.moveCursor(w, -3, 5), readline.moveCursor(w, 0, 0),
    readline.clearLine(w, -1), readline.clearLine(w, 1), readline.clearLine(w, 0), readline.clearScreenDown(w),
    readline.cursorTo(null, 1), readline.moveCursor(undefined, 1, 1), readline.clearLine(null, 0),
  ];
  console.log(JSON.stringify(out), results.join());
  for (const f of [() => readline.cursorTo(w, NaN), () => readline.cursorTo(w, 1, NaN), () => readline.cursorTo(w, 'a', 2),
    () => readline.cursorTo(w, 1, 2, 'x')]) {
    try {
      f();
    } catch (e) {
      console.log(e.name, e.code, e.message);
    }
  }
  readline.cursorTo(null, 1, () => console.log('callback without a stream'));
  readline.clearScreenDown(w, () => console.log('callback after write'));
  const rlp = require('readline/promises');
  const r = new rlp.Readline(w);
  r.cursorTo(0).moveCursor(2, 1).clearLine(1).clearScreenDown();
  out.length = 0;
  r.commit().then(() => {
    console.log('commit', JSON.stringify(out));
    r.cursorTo(5).rollback();
    return r.commit();
  }).then(() => console.log('after rollback', JSON.stringify(out)));
});
