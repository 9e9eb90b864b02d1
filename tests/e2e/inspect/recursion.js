// Structures deeper than the call stack allows end in a marker instead of an exception.
const { inspect } = require('util');

const root = {};
let node = root;
for (let i = 0; i < 100000; i++) {
  node.next = {};
  node = node.next;
}
const text = inspect(root, { depth: Infinity });
console.log(text.startsWith('{\n  next: {'));
console.log(text.match(/\[Object: Inspection interrupted prematurely\. Maximum call stack size exceeded\.\]/) !== null);
