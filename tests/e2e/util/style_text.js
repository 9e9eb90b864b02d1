// util.styleText: opening codes in order, closing codes in reverse, and invalid names.
const { styleText } = require('util');

console.log(JSON.stringify(styleText('red', 'x')));
console.log(JSON.stringify(styleText(['bold', 'underline', 'green'], 'text', { validateStream: false })));
console.log(JSON.stringify(styleText([], 'plain')));
// A list of formats is styled even when the output is not a terminal (Node 20 checks the stream only for a
// single format).
console.log(JSON.stringify(styleText(['red', 'bold'], 'y')));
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
// Styled only for a terminal by default; validateStream: false styles always; aliases such as grey work.
console.log(JSON.stringify(styleText(['red', 'grey'], 'x', { validateStream: false })));
try {
  styleText('red', 'x', { stream: 1 });
} catch (err) {
  console.log(err.name, err.code, err.message);
}
