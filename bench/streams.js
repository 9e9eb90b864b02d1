'use strict';
// Stream throughput and memory: `transform FILE` pipes FILE through a Transform (one that passes chunks on)
// into /dev/null; `gzip FILE` pipes FILE through zlib's gzip into /dev/null. Prints the time, the bytes
// moved and the peak resident memory sampled during the run.
const fs = require('fs');
const zlib = require('zlib');
const { pipeline, Transform } = require('stream');

const [mode, file] = process.argv.slice(2);
let peak = process.memoryUsage().rss;
const sampler = setInterval(() => {
  peak = Math.max(peak, process.memoryUsage().rss);
}, 50);

let moved = 0;
const middle = mode === 'gzip' ? zlib.createGzip() : new Transform({
  transform(chunk, encoding, callback) {
    moved += chunk.length;
    callback(null, chunk);
  },
});
if (mode === 'gzip') middle.on('data', (chunk) => { moved += chunk.length; });

const start = process.hrtime.bigint();
pipeline(fs.createReadStream(file), middle, fs.createWriteStream('/dev/null'), (err) => {
  clearInterval(sampler);
  peak = Math.max(peak, process.memoryUsage().rss);
  if (err) throw err;
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  console.log(`${mode}: ${ms.toFixed(0)} ms, ${(moved / 1048576).toFixed(1)} MB ${mode === 'gzip' ? 'out' : 'through'}, ` +
    `peak rss ${(peak / 1048576).toFixed(1)} MB`);
});
