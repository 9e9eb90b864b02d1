exports.stage = 'a: before b';
const b = require('./b');
console.log('in a, b =', JSON.stringify(b));
exports.stage = 'a: done';
exports.fromB = b.stage;
