function f(){ throw new TypeError("boom") }
// Errors made by `new` are placed at the `new` keyword, on the first line of a module as on any other.
const at = (err) => err.stack.split('\n')[1].match(/:(\d+:\d+)\)?$/)[1];
try { f(); } catch (err) { console.log('first line', at(err)); }
class Thrower { constructor() { throw new RangeError('in constructor'); } }
try {
  const value =
    new Thrower();
  console.log(value);
} catch (err) {
  console.log('constructor', at(err));
}
function made() { return new Error('made'); }
console.log('no parentheses', at((() => new Error)()), 'nested', at(made()));
const wrap = (e) => e;
console.log('as argument', at(wrap(new Error('arg'))));
