const ndjson = require('ndjson');
const byline = require('byline');
const { Readable, PassThrough } = require('stream');
const got = [];
Readable.from(['{"a":1}\n{"a"', ':2}\n']).pipe(ndjson.parse()).on('data', (o) => got.push(o.a)).on('end', () => console.log('ndjson', got));
const s = ndjson.stringify(); let t = ''; s.on('data', (d) => (t += d)).on('end', () => console.log(JSON.stringify(t))); s.write({ x: 1 }); s.end({ y: 2 });
const lines = []; const p = new PassThrough(); byline(p).on('data', (l) => lines.push(l.toString())).on('end', () => console.log('byline', lines));
p.end('one\ntwo\r\nthree');
