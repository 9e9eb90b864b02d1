// The AssertionError class built directly: message choice, own properties in order, printed form.
const { AssertionError } = require('assert');

const made = new AssertionError({ actual: 1, expected: 2, operator: 'strictEqual' });
console.log(made.name, made instanceof Error, made.generatedMessage, JSON.stringify(made.message));
console.log(Object.keys(made).join(), Object.getOwnPropertyDescriptor(made, 'name').enumerable);
console.log(made.stack.split('\n')[0]);
console.log(String(made));

const rows = [
  { actual: 1, expected: 2, operator: 'notDeepEqual' },
  { actual: 'a', expected: 'b', operator: '==' },
  { actual: [1], expected: [2], operator: 'fail' },
  { message: 5, actual: 1, expected: 2, operator: 'strictEqual' },
  { message: null },
];
for (const options of rows) {
  const err = new AssertionError(options);
  console.log(JSON.stringify(err.message), err.generatedMessage, err.operator);
}

try {
  new AssertionError();
} catch (err) {
  console.log(err.name, err.code, err.message);
}

console.log(new AssertionError({ message: 'printed', actual: 1, expected: { a: 1 }, operator: 'deepEqual' }));
