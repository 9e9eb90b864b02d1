// Run by pty.js inside a pseudo-terminal: a terminal interface over the real standard streams.
const readline = require('readline');
// The cursor methods of the terminal's output stream.
const out = process.stdout;
const results = [out.cursorTo(2), out.cursorTo(1, 1), out.moveCursor(1, -1), out.clearLine(-1), out.clearLine(0),
  out.clearScreenDown(), readline.clearLine(out, 1)];
out.write(`[${results.join()} ${JSON.stringify(out.getWindowSize())}]`);
const rl = readline.createInterface({
  input: process.stdin,
  output: process.stdout,
  completer: (line) => [['alpha', 'alpine', 'beta'].filter((w) => w.startsWith(line)), line],
});
rl.on('history', (h) => process.stdout.write(`[history ${JSON.stringify(h)}]`));
rl.on('close', () => process.stdout.write(`[closed raw=${process.stdin.isRaw}]\n`));
rl.question('name? ', (name) => {
  process.stdout.write(`[answer ${JSON.stringify(name)}]`);
  rl.setPrompt('$ ');
  rl.prompt();
  rl.on('line', (line) => {
    process.stdout.write(`[line ${JSON.stringify(line)}]`);
    rl.prompt();
  });
});
process.stdout.write(`[raw=${process.stdin.isRaw}]`);
