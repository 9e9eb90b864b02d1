import split2 from 'split2';
import { objectTransform } from 'through2';
import { Readable, pipeline } from 'stream';
const out = [];
pipeline(Readable.from(['one\ntw', 'o\nthree']), split2(), objectTransform(function (line, enc, cb) { this.push(line.toUpperCase()); cb(); }),
  async function (src) { for await (const l of src) out.push(l); }, (err) => console.log(err, out));
