// Errors print their stack (bracketed when it has no frames), extra properties, cause and errors.
const { inspect } = require('util');

function withStack(err, stack) {
  err.stack = stack;
  return err;
}

console.log(inspect(withStack(new Error('boom'), 'Error: boom')));
console.log(inspect(withStack(new TypeError('bad'), 'TypeError: bad\n    at f (file.js:1:2)')));
const coded = withStack(new Error('boom'), 'Error: boom\n    at f (file.js:1:2)');
coded.code = 'X';
console.log(inspect(coded));
console.log(inspect(Object.assign(withStack(new Error('m'), 'Error: m'), { code: 'E', errno: -2 })));
const caused = withStack(new Error('outer', { cause: withStack(new Error('inner'), 'Error: inner') }), 'Error: outer');
console.log(inspect(caused));
const noStack = new RangeError('range');
noStack.stack = '';
console.log(inspect(noStack));
noStack.name = 'Custom';
console.log(inspect(noStack));
console.log(inspect(withStack(new Error(''), 'Error')));
const agg = withStack(new AggregateError([withStack(new Error('a1'), 'Error: a1')], 'many'), 'AggregateError: many');
console.log(inspect(agg));
// The message and name already in the stack are not repeated as keys.
const named = withStack(new Error('msg'), 'Error: msg');
named.name = 'Error';
console.log(inspect(named));
// Nested errors are indented with their parent.
console.log(inspect({ err: withStack(new Error('deep'), 'Error: deep\n    at g (file.js:3:4)') }));
// A real stack starts with the head line and has frames.
const real = inspect(new Error('real'));
console.log(real.split('\n')[0], /\n {4}at /.test(real));
class MyError extends Error {}
console.log(inspect(withStack(new MyError('sub'), 'Error: sub')));
