// util.callbackify: results and rejections reach the callback on a later tick; falsy rejections are wrapped.
const util = require('util');

async function add(a, b) { return a + b; }
async function fail() { throw new Error('broken'); }
async function rejectWith(v) { throw v; }

const cbAdd = util.callbackify(add);
console.log(cbAdd.name, cbAdd.length);
let sync = true;
cbAdd(1, 2, (err, v) => console.log('add', err, v, 'async:', !sync));
sync = false;
util.callbackify(fail)((err, v) => console.log('fail', err.message, v));

for (const v of [undefined, null, 0, '', false]) {
  util.callbackify(rejectWith)(v, (err) => {
    console.log('falsy', JSON.stringify(v), err instanceof Error, err.code, err.message, 'reason' in err, err.reason === v);
  });
}
util.callbackify(rejectWith)('truthy', (err) => console.log('truthy reason passed as is:', err));

// `this` reaches both the function and the callback.
const obj = {
  base: 10,
  plus: util.callbackify(async function (n) { return this.base + n; }),
};
obj.plus(5, function (err, v) { console.log('this', v, this === obj); });

try {
  util.callbackify(add)(1, 2);
} catch (err) {
  console.log(err.name, err.code, err.message);
}
try {
  util.callbackify('x');
} catch (err) {
  console.log(err.code, err.message);
}
