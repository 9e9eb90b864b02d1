// Values with their own inspection method under inspect.custom.
const { inspect } = require('util');

class Money {
  constructor(amount) {
    this.amount = amount;
  }
  [inspect.custom](depth, options, inspectFn) {
    return `Money<${this.amount}>`;
  }
}
console.log(inspect(new Money(5)));
console.log(inspect({ wallet: [new Money(1), new Money(2)] }));
// The prototype itself is printed normally.
console.log(inspect(Money.prototype));

const probe = {
  [inspect.custom](depth, options, inspectFn) {
    return {
      depth,
      optionDepth: options.depth,
      breakLength: options.breakLength,
      hasStylize: typeof options.stylize === 'function',
      same: inspectFn === inspect,
    };
  },
};
console.log(inspect(probe));
console.log(inspect({ outer: { probe } }));
console.log(inspect(probe, { depth: 5, breakLength: 40 }));
console.log(inspect(probe, { depth: null }));

// A returned object is inspected in place; returning the value itself falls back to the default form.
console.log(inspect({ a: { [inspect.custom]() { return [1, 2]; } } }));
const selfish = { k: 1, [inspect.custom]() { return this; } };
console.log(inspect(selfish));
// Multi-line results are indented to their position.
console.log(inspect({ a: { b: { [inspect.custom]() { return 'line1\nline2'; } } } }));
// The inspect argument formats nested values with the options given.
console.log(inspect({ wrap: { [inspect.custom](d, o, i) { return `Wrap(${i({ x: [1] }, o)})`; } } }));
// customInspect: false disables the hook.
console.log(inspect(new Money(3), { customInspect: false }));
// A getter that throws on the symbol: the error reaches the caller.
try {
  inspect(Object.defineProperty({ a: 1 }, inspect.custom, { get() { throw new Error('x'); } }));
} catch (err) {
  console.log('thrown:', err.message);
}
