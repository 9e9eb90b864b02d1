const JSONStream = require('JSONStream');
const { Readable } = require('stream');
const items = [];
Readable.from(['{"rows":[{"id":1},', '{"id":2},{"id":3}]}']).pipe(JSONStream.parse('rows.*'))
  .on('data', (d) => items.push(d.id)).on('end', () => console.log('ids', items));
const out = JSONStream.stringify();
let text = '';
out.on('data', (d) => (text += d)).on('end', () => console.log(JSON.stringify(text)));
out.write({ a: 1 }); out.write([2]); out.end();
