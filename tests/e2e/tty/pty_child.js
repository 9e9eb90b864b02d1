// Run by pty.js inside a pseudo-terminal.
const tty = require('tty');
const out = process.stdout;
console.log('tty:', tty.isatty(0), tty.isatty(1), out.isTTY, process.stdin.isTTY, process.stderr.isTTY);
console.log('size:', out.columns, out.rows, JSON.stringify(out.getWindowSize()));
console.log('stream:', out instanceof tty.WriteStream, process.stdin instanceof tty.ReadStream, process.stdin.isRaw);
process.stdin.setRawMode(true);
console.log('raw:', process.stdin.isRaw);
process.stdin.setRawMode(false);
console.log('cooked:', process.stdin.isRaw);
process.stdin.setEncoding('utf8');
process.stdin.once('data', (line) => {
  console.log('got:', JSON.stringify(line));
  process.stdin.pause();
});
console.log('ready');
