// How buffers look in console.log and util.inspect.
const util = require('util');
console.log(Buffer.from('hello'));
console.log(Buffer.alloc(0));
console.log(Buffer.alloc(50, 1));
console.log(Buffer.alloc(51, 2));
console.log(Buffer.alloc(52, 3));
console.log([Buffer.from('a'), { b: Buffer.from('bc') }]);
const extra = Buffer.from('hi');
extra.note = 'x';
extra['two words'] = [1, 2];
console.log(extra);
const empty = Buffer.alloc(0);
empty.only = true;
console.log(empty);
console.log(util.inspect(Buffer.from([0, 15, 16, 255])));
console.log(`${Buffer.from('template')}`, String(Buffer.from([0xe2, 0x82, 0xac])));
console.log(JSON.stringify({ data: Buffer.from([1, 2]) }), Buffer.from('hi').toJSON());
console.log(Buffer.from(JSON.parse(JSON.stringify(Buffer.from('round trip')))).toString());
