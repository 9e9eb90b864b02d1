// Lines from piped standard input and from in-memory streams: every line ending (\n, \r\n, lone \r), a
// last line without an ending, chunks that split lines and characters, pause/resume and close events.
const readline = require('readline');
const { PassThrough, Readable } = require('stream');

const rl = readline.createInterface({ input: process.stdin });
const seen = [];
rl.on('line', (line) => seen.push(line));
rl.on('close', () => {
  console.log('stdin lines:', JSON.stringify(seen));
  next();
});

const steps = [
  () => {
    // Endings of every kind, split across chunks, a multi-byte character cut in two.
    const input = new PassThrough();
    const r = readline.createInterface({ input, crlfDelay: Infinity });
    const got = [];
    r.on('line', (l) => got.push(l));
    r.on('close', () => {
      console.log('endings:', JSON.stringify(got));
      next();
    });
    const euro = Buffer.from('€');
    input.write('one\ntw');
    input.write('o\r\nthree\r');
    input.write('\nfour\rfive\n\n');
    input.write(Buffer.concat([Buffer.from('x'), euro.subarray(0, 1)]));
    input.write(Buffer.concat([euro.subarray(1), Buffer.from('y')]));
    input.end();
  },
  () => {
    // Events in order: pause, resume, close; the interface's state.
    const input = new PassThrough();
    const r = readline.createInterface({ input, output: null, prompt: '$ ' });
    const events = [];
    for (const e of ['pause', 'resume', 'close', 'line']) r.on(e, (a) => events.push(a === undefined ? e : `${e}:${a}`));
    console.log('state:', r.terminal, r.getPrompt(), r.line, r.paused, r.closed, r.historySize, r.crlfDelay);
    r.setPrompt('% ');
    console.log('prompt now:', r.getPrompt());
    r.pause();
    r.pause();
    r.resume();
    r.write('written\n');
    input.write('from input\n');
    setImmediate(() => {
      r.close();
      r.close();
      console.log('events:', events.join(' '), r.closed, r.paused);
      next();
    });
  },
  () => {
    // Closing from a line listener stops the rest of the chunk.
    const r = readline.createInterface({ input: Readable.from(['a\nb\nc\n']) });
    r.on('line', (l) => {
      console.log('line', l);
      if (l === 'b') r.close();
    });
    r.on('close', () => {
      console.log('closed after b');
      next();
    });
  },
  () => {
    // Argument checks.
    for (const opts of [{ historySize: -1 }, { historySize: 'x' }, { completer: 5 }, { tabSize: 0 }, { history: 'x' }]) {
      try {
        readline.createInterface({ input: new PassThrough(), ...opts });
      } catch (e) {
        console.log(Object.keys(opts)[0], e.name, e.code, e.message);
      }
    }
    next();
  },
  () => {
    // An error on the input reaches the interface's 'error' listeners.
    const input = new PassThrough();
    const r = readline.createInterface({ input });
    r.on('error', (e) => {
      console.log('error:', e.message);
      r.close();
      next();
    });
    input.destroy(new Error('boom'));
  },
];

function next() {
  const step = steps.shift();
  if (step) step();
}
