const { parse } = require('csv-parse');
const { Readable } = require('stream');
const rows = [];
Readable.from(['a,b,c\n1,2,3\n', '"x, y",5,"q""uote"\n']).pipe(parse({ columns: true }))
  .on('data', (r) => rows.push(r)).on('end', () => console.log(JSON.stringify(rows)));
const { parse: parseSync } = require('csv-parse/sync');
console.log(JSON.stringify(parseSync('k,v\nx,1\n', { columns: true })));
