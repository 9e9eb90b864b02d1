// util.styleText: opening codes in order, closing codes in reverse, and invalid names.
const { styleText } = require('util');

console.log(JSON.stringify(styleText('red', 'x')));
console.log(JSON.stringify(styleText(['bold', 'underline', 'green'], 'text')));
console.log(JSON.stringify(styleText([], 'plain')));
for (const bad of ['nope', ['red', 'blinking'], 5]) {
  try {
    styleText(bad, 'x');
  } catch (err) {
    console.log(err.name, err.code, err.message);
  }
}
try {
  styleText('red', 42);
} catch (err) {
  console.log(err.name, err.code, err.message);
}
