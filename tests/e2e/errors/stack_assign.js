// An error's stack can be replaced by any value; the new value stays non-enumerable.
const e = new Error('x');
e.stack = undefined;
console.log(e.stack, Object.keys(e), Object.getOwnPropertyDescriptor(e, 'stack'));
const t = new TypeError('y');
t.stack = 's';
console.log(t.stack, Object.keys(t), JSON.stringify(t), Object.getOwnPropertyDescriptor(t, 'stack'));
const n = new RangeError('z');
n.stack = 42;
console.log(n.stack, Object.keys(n), `${n}`);
class Custom extends Error {
  constructor() {
    super('c');
    this.stack = 'custom stack';
  }
}
console.log(new Custom().stack, Object.keys(new Custom()));
const frozen = Object.freeze(new Error('q'));
frozen.stack = 'ignored';
console.log(frozen.stack === 'ignored');
