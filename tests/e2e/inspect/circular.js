// Circular references get <ref *n> on the referenced value and [Circular *n] where they recur.
const { inspect } = require('util');

const self = {};
self.self = self;
console.log(inspect(self));

const a = { name: 'a' };
const b = { name: 'b', a };
a.b = b;
a.list = [a, b];
console.log(inspect(a));

const arr = [1];
arr.push(arr);
console.log(inspect(arr));

const m = new Map();
m.set('me', m);
console.log(inspect(m));

const x = { y: {} };
x.y.x = x;
x.y.y = x.y;
console.log(inspect(x));

// A value seen twice but not inside itself is no cycle.
const shared = { s: 1 };
console.log(inspect({ one: shared, two: shared }));
