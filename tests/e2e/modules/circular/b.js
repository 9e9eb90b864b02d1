const a = require('./a');
console.log('in b, a =', JSON.stringify(a));
module.exports = { stage: 'b: done', sawA: a.stage };
