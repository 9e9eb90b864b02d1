// Terminal behaviour without a real terminal: an input that says it is a TTY and an output with a width.
// Keys go in as bytes (escape sequences included), one chunk per key as typed (an array entry); what the
// interface draws comes out as text, and every line, history change and event is printed, so the sequences
// can be compared with Node's.
const readline = require('readline');
const { PassThrough, Writable } = require('stream');

function terminal(columns = 80) {
  const input = new PassThrough();
  input.isTTY = true;
  input.isRaw = false;
  input.setRawMode = (mode) => {
    input.isRaw = mode;
    log.push(`raw:${mode}`);
  };
  const output = new Writable({
    write(chunk, enc, cb) {
      log.push(JSON.stringify(String(chunk)));
      cb();
    },
  });
  output.isTTY = true;
  output.columns = columns;
  return { input, output };
}

const log = [];
function flush(title) {
  console.log(`-- ${title}`);
  console.log(log.join(' '));
  log.length = 0;
}

const tick = () => new Promise((r) => setImmediate(r));

async function main() {
  const { input, output } = terminal();
  const rl = readline.createInterface({
    input,
    output,
    prompt: '> ',
    completer: (line) => {
      const words = ['apple', 'apricot', 'banana', 'cherry'];
      const last = line.split(' ').pop();
      const hits = words.filter((w) => w.startsWith(last));
      return [hits.length ? hits : words, last];
    },
  });
  rl.on('line', (l) => log.push(`LINE:${JSON.stringify(l)}`));
  rl.on('history', (h) => log.push(`HISTORY:${JSON.stringify(h)}`));
  console.log('terminal:', rl.terminal, input.isRaw, rl.cursor, rl.historyIndex);
  flush('start');
  rl.prompt();
  flush('prompt');
  const keys = [
    ['typing', 'hello'],
    ['left twice, insert', ['\x1b[D', '\x1b[D', 'X', 'Y']],
    ['home, insert, end', ['\x01', '<', '\x05', '>']],
    ['enter', '\r'],
    ['second line and up', 'second\r\x1b[A'],
    ['up again, down', '\x1b[A\x1b[B'],
    ['ctrl+u clears left', '\x15'],
    ['words, ctrl+w', 'one two three\x17'],
    ['ctrl+a ctrl+k', ['\x01', '\x1b[C', '\x0b']],
    ['backspace, delete', ['\x7f', '\x01', '\x1b[3~']],
    ['meta-b, meta-f, ctrl-left', ['abc def', '\x1bb', '\x1bf', '\x1b[1;5D']],
    ['ctrl-b, ctrl-f, ctrl-h, ctrl-e, ctrl-w', ['\x02', '\x02', '\x06', '\x08', '\x05', '\x17']],
    ['submit', '\r'],
    ['prefix search with up', 'hel\x1b[A'],
    ['clear and submit empty', '\x15\r'],
    ['tab completes a unique prefix', 'ban\t'],
    ['tab with common prefix', ' ap\t'],
    ['double tab lists', '\t\t'],
    ['finish', 'ricot\r'],
    ['paste with newlines', 'p1\np2\r\n'],
  ];
  for (const [title, bytes] of keys) {
    for (const chunk of [].concat(bytes)) {
      input.write(chunk);
      await tick();
    }
    await tick();
    flush(`${title}: line=${JSON.stringify(rl.line)} cursor=${rl.cursor}`);
  }
  console.log('history:', JSON.stringify(rl.history), rl.getCursorPos());

  rl.on('SIGINT', () => log.push('SIGINT'));
  input.write('abc\x03');
  await tick();
  flush('ctrl+c with a SIGINT listener');
  rl.removeAllListeners('SIGINT');
  rl.on('close', () => log.push('CLOSE'));
  input.write('\x15\x04');
  await tick();
  flush(`ctrl+d on an empty line: closed=${rl.closed}`);

  // A question on a terminal, answered; the prompt and the line go through the output.
  const t2 = terminal(20);
  const rl2 = readline.createInterface({ input: t2.input, output: t2.output, historySize: 2 });
  rl2.question('What? ', (a) => log.push(`ANSWER:${a}`));
  t2.input.write('a long answer that wraps past twenty columns\r');
  await tick();
  flush('wrapping question');
  t2.input.write('x1\ry2\rz3\r');
  await tick();
  log.length = 0;
  console.log('history size 2:', JSON.stringify(rl2.history));
  rl2.close();
  flush('close restores cooked mode');
}

main();
