// Escape sequences cut between reads are put back together; a lone escape is a key once nothing follows
// for escapeCodeTimeout (500 ms).
const readline = require('readline');
const { PassThrough } = require('stream');
const input = new PassThrough();
readline.emitKeypressEvents(input);
input.on('keypress', (s, k) => console.log(JSON.stringify(s), k.name, k.meta, k.ctrl));
input.write('a\x1b');
setTimeout(() => input.write('[A'), 20);
setTimeout(() => input.write('\x1b[1;'), 40);
setTimeout(() => input.write('5C'), 60);
setTimeout(() => input.write('\x1b'), 80);
setTimeout(() => console.log('-- after timeout'), 700);
setTimeout(() => input.write('x\x1b'), 800);
setTimeout(() => input.write('b'), 820);
