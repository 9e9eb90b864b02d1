// A custom error that sets its name after construction shows that name in its stack, as in Node.
class ValidationError extends Error {
  constructor(message) {
    super(message);
    this.name = 'ValidationError';
  }
}
const e = new ValidationError('bad input');
console.log(e.stack.split('\n')[0]);
console.log(Object.keys(e));
throw e;
// node-differs-stderr: zelk's uncaught-error report ("Uncaught ", the inspected error, the version line) replaces node's source excerpt
