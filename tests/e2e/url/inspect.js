// How console.log and util.inspect show URL and URLSearchParams objects, alone and nested.
const util = require('util');
const u = new URL('https://user:pw@example.com:8080/p/a?x=1&y=two#h');
console.log(u);
console.log([new URL('http://h/')]);
console.log({ nested: { url: new URL('http://h/?a=1') } });
console.log(util.inspect(u, { depth: -1 }), util.inspect({ a: { b: u } }, { depth: 0 }));
console.log(new URLSearchParams());
console.log(new URLSearchParams('a=1&b=2&a=3'));
console.log(new URLSearchParams({ first: 'x'.repeat(30), second: 'y'.repeat(30) }));
console.log(new URLSearchParams({ first: 'x'.repeat(20), second: 'y'.repeat(20) }));
console.log({ params: new URLSearchParams('k=v') });
console.log(util.inspect(new URLSearchParams('k=v'), { colors: true }));
console.log(String(u), `${new URLSearchParams('a=b c')}`, Object.prototype.toString.call(u));
