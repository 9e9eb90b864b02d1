// Dates, regular expressions, boxed primitives, functions, classes and arguments objects.
const { inspect } = require('util');

function named() {}
const withProps = Object.assign(function withProps() {}, { version: 1 });
class A {}
class B extends A {}
class WithStatic { static count = 2; }
const anonymousClass = (() => class {})();
const cases = [
  ['date', new Date(0)],
  ['invalid date', new Date(NaN)],
  ['date with key', Object.assign(new Date(86400000), { note: 'x' })],
  ['date subclass', new (class Day extends Date {})(0)],
  ['regexp', /ab+c/gi],
  ['regexp with key', Object.assign(/x/, { extra: 1 })],
  ['regexp subclass', new (class Pattern extends RegExp {})('p', 'y')],
  ['number object', new Number(3)],
  ['negative zero object', new Number(-0)],
  ['string object', new String('abc')],
  ['boolean object', new Boolean(false)],
  ['symbol object', Object(Symbol('q'))],
  ['bigint object', Object(7n)],
  ['boxed with key', Object.assign(new Number(5), { k: 1 })],
  ['named function', named],
  ['anonymous function', (() => function () {})()],
  ['arrow', (() => () => {})()],
  ['async function', async function load() {}],
  ['generator function', function* gen() {}],
  ['async generator function', async function* agen() {}],
  ['function with property', withProps],
  ['class', A],
  ['derived class', B],
  ['class with static', WithStatic],
  ['anonymous class', anonymousClass],
  ['null prototype function', Object.setPrototypeOf(function bare() {}, null)],
  ['arguments, none', (function () { return arguments; })()],
  ['arguments', (function () { return arguments; })(1, 'two')],
  ['generator object', (function* g() {})()],
  ['global Math', Math],
  ['JSON', JSON],
];
for (const [label, value] of cases) console.log(`${label}: ${inspect(value)}`);
console.log(inspect(named, { showHidden: true }));
// node-differs-line "arguments": node 20.20 prints an arguments object as a plain object with quoted index keys ({ '0': 1 }); zelk prints it as the array-like [Arguments] [ 1 ] that node's documentation shows; and the engine gives sloppy functions no own arguments/caller properties
// node-differs-line "[caller]: null": the engine gives sloppy functions no own arguments/caller properties
