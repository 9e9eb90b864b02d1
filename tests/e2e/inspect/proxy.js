// A proxy prints like the value it stands for.
const { inspect, format } = require('util');

console.log(inspect(new Proxy({ a: 1, b: [2] }, {})));
console.log(inspect(new Proxy([1, 2, 3], {})));
console.log(inspect(new Proxy(function target() {}, {})));
console.log(inspect({ nested: new Proxy({ k: 'v' }, {}) }));
console.log(format('%s', new Proxy({ a: 1 }, {})));
