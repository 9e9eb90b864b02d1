// An argument error's stack starts at the API function that rejected the argument; the frames of the
// shared builders and validators are not part of it.
const path = require('path');
const util = require('util');
const cases = [
  ['path.join', () => path.join(1)],
  ['setTimeout', () => setTimeout('x')],
  ['Buffer.alloc', () => Buffer.alloc(-1)],
  ['util.promisify', () => util.promisify(1)],
  ['util.styleText', () => util.styleText('nope', 'x')],
  ['process.chdir', () => process.chdir(1)],
];
for (const [label, run] of cases) {
  try {
    run();
  } catch (err) {
    const frames = err.stack.split('\n').slice(1);
    // The function's own name: V8 adds the receiver's type (Object.join), the engine does not.
    const first = frames[0].trim().split(' ')[1].split('.').pop();
    console.log(label, err.code, first, frames.some((line) => line.includes('node:_errors')));
  }
}
// node-differs-line "process.chdir": node's process.chdir is a wrapper named wrappedChdir
