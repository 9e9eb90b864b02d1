// node-differs: Node's matcher backtracks on these patterns and takes minutes; each answer is false by
// construction (no "b" in the path), and zelk answers at once.
// Patterns with many "*" or "**" against a path they nearly match take linear or polynomial time.
const { matchesGlob } = require('path');
const started = Date.now();
const results = [
  matchesGlob('a'.repeat(40), '*a'.repeat(10) + 'b'),
  matchesGlob('a/'.repeat(30) + 'c', '**/'.repeat(12) + 'b'),
  matchesGlob('a'.repeat(2000), '*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b'),
];
console.log('backtracking patterns', results, Date.now() - started < 5000);
