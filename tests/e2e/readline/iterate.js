// Async iteration of lines: from standard input, from a file stream, early break closes the interface,
// and a consumer slower than its input still sees every line in order.
const readline = require('readline');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Readable } = require('stream');

async function main() {
  const lines = [];
  for await (const line of readline.createInterface({ input: process.stdin, crlfDelay: Infinity })) lines.push(line);
  console.log('stdin:', lines.length, lines[0], lines[lines.length - 1]);

  const file = path.join(os.tmpdir(), `zelk-readline-${process.pid}.txt`);
  const many = [];
  for (let i = 0; i < 5000; i++) many.push(`line ${i} ${'x'.repeat(i % 50)}`);
  fs.writeFileSync(file, many.join('\n') + '\n');
  const rl = readline.createInterface({ input: fs.createReadStream(file, { highWaterMark: 1000 }) });
  let count = 0;
  let ok = true;
  for await (const line of rl) {
    if (line !== many[count]) ok = false;
    count++;
    if (count % 1000 === 0) await new Promise((r) => setTimeout(r, 1));
  }
  console.log('file:', count, ok);
  fs.unlinkSync(file);

  const rl2 = readline.createInterface({ input: Readable.from(['a\nb\nc\nd\n']) });
  let closed = false;
  rl2.on('close', () => (closed = true));
  for await (const line of rl2) {
    console.log('got', line);
    if (line === 'b') break;
  }
  console.log('closed after break:', closed);
}
main();
