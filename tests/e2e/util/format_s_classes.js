// %s prints an object through its own toString unless its class is one of the language's own: Buffer, URL
// and URLSearchParams are not, even though they are globals.
const util = require('util');

console.log('%s', Buffer.from('hi'));
console.log('%s', new URL('http://example.com/a?b=1'));
console.log('%s', new URLSearchParams('a=1&b=2'));
console.log(util.format('%s|%s|%s', new Map([[1, 2]]), [1, [2, [3]]], new Error('boom').message));
console.log(util.format('%s', { a: { b: { c: 1 } } }));
class Plain {}
class Named { toString() { return 'named!'; } }
class MyMap extends Map {}
console.log(util.format('%s %s %s', new Plain(), new Named(), new MyMap([['k', 'v']])));
console.log(util.format('%s', new Date(0)).length > 0, util.format('%s', Object.create(null)));
