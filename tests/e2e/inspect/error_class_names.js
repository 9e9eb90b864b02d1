// An error's inspected form names its class when the stack starts with a plain error name.
class MyError extends Error {}
class Named extends Error { constructor(m) { super(m); this.name = 'Other'; } }
class ValidationError extends Error { constructor(m) { super(m); this.name = 'ValidationError'; } }
const strip = (e) => { e.stack = e.stack.split('\n')[0]; return e; };
console.log(strip(new MyError('sub')), strip(new Named('n')), strip(new ValidationError('v')));
const nul = strip(new TypeError('x')); Object.setPrototypeOf(nul, null);
console.log(nul);
const e = strip(new RangeError('r')); e.name = 'TypeError';
console.log(e, [strip(new MyError(''))]);
console.log(require('util').inspect(new MyError('deep')).split('\n')[0]);
