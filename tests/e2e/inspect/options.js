// inspect options: legacy arguments, showHidden, depth, colors, sorted, getters, compact, breakLength.
const util = require('util');
const { inspect } = util;

const value = { b: [1, { c: 2 }], a: 'text', n: null, u: undefined };
console.log(inspect(value, true));
console.log(inspect({ a: { b: { c: {} } } }, false, 0));
console.log(inspect({ a: 1 }, false, undefined, true));
console.log(inspect(value, { colors: true }));
console.log(inspect([Symbol('s'), 1n, true, new Date(0), /r/, () => {}], { colors: true }));
console.log(inspect(new Number(1), { colors: true }));
console.log(inspect(value, { sorted: true }));
console.log(inspect({ b: 1, a: 2, c: 3 }, { sorted: (x, y) => (x < y ? 1 : -1) }));
console.log(inspect(Object.assign([3, 1], { z: 1, y: 2 }), { sorted: true }));

const accessors = {
  get plain() { return 1; },
  get obj() { return { inner: true }; },
  get none() { return null; },
  get broken() { throw new Error('nope'); },
  get both() { return 'b'; },
  set both(v) {},
};
console.log(inspect(accessors, { getters: true }));
console.log(inspect(accessors, { getters: 'get' }));
console.log(inspect(accessors, { getters: 'set' }));

const nested = { a: [1, 2, { b: 3 }], c: { d: 'e' } };
console.log(inspect(nested, { compact: false }));
console.log(inspect(nested, { compact: true }));
console.log(inspect({ x: 'y'.repeat(60), z: ['w'.repeat(30), 'v'.repeat(30)] }, { compact: true }));
console.log(inspect(nested, { compact: 1 }));
console.log(inspect(nested, { breakLength: 20 }));
console.log(inspect(nested, { breakLength: Infinity }));
console.log(inspect({ a: 1 }, { stylize: (s) => `<${s}>`, colors: false }));

// The defaults are shared and can be changed through inspect.defaultOptions.
const saved = { ...inspect.defaultOptions };
console.log(Object.keys(inspect.defaultOptions).join(', '));
inspect.defaultOptions = { depth: 0 };
console.log(inspect({ a: { b: 1 } }), inspect.defaultOptions.depth);
inspect.defaultOptions = saved;
console.log(inspect({ a: { b: 1 } }));
console.log(inspect.custom === Symbol.for('nodejs.util.inspect.custom'));
console.log(Object.keys(inspect.colors).join(' '), inspect.colors.red, inspect.styles.number);
