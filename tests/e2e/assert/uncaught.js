// An assertion that nobody catches ends the program with its printed error and exit code 1.
const assert = require('assert');

console.log('before');
assert.strictEqual(1, 2);
console.log('not reached');
// node-differs-stderr: zelk's uncaught-error report ("Uncaught ", the inspected error, the version line) replaces node's source excerpt
