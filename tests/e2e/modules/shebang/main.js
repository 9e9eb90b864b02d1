#!/usr/bin/env zelk
// A "#!" first line is a comment in CommonJS and ES module files alike, and line numbers stay true.
const line = (err, file) => new RegExp(`${file}:(\\d+):`).exec(err.stack)[1];
try {
  require('./bang.js');
} catch (err) {
  console.log('cjs error on line', line(err, 'bang\\.js'));
}
import('./bang.mjs').catch((err) => console.log('esm error on line', line(err, 'bang\\.mjs')));
console.log('main line', line(new Error('here'), 'main\\.js'));
