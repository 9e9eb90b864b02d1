// console.dir ignores custom inspection unless the options turn it back on, and takes inspect options.
const custom = { v: 1, [Symbol.for('nodejs.util.inspect.custom')]() { return 'CUSTOM'; } };
console.dir(custom);
console.dir(custom, { customInspect: true });
console.dir({ a: { b: { c: { d: 1 } } } }, { depth: 0 });
console.dir('a %s string');
console.log(custom);
