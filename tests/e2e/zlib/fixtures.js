// Data compressed by node (sample.*) decompresses to the original, and so does data this runtime compressed
// (made-here.*, written by the same calls as below; node reading them shows that node accepts our output).
// Compressed bytes are not compared: node's bundled zlib is a different build from the system's and picks
// other matches at the same level.
const zlib = require('zlib');
const fs = require('fs');
const crypto = require('crypto');

function sample() {
  const parts = [];
  for (let i = 0; i < 4000; i++) parts.push(`line ${i} ${(i * 2654435761) % 1000003} ${'xyz'.repeat(i % 7)}\n`);
  return Buffer.from(parts.join(''));
}
const original = sample();
const hash = (b) => crypto.createHash('sha256').update(b).digest('hex').slice(0, 16);
console.log('original', original.length, hash(original));

for (const [file, fn] of [['sample.gz', 'gunzipSync'], ['sample.gz', 'unzipSync'], ['sample.zz', 'inflateSync'],
  ['sample.zz', 'unzipSync'], ['sample.raw', 'inflateRawSync'], ['sample.br', 'brotliDecompressSync'],
  ['made-here.gz', 'gunzipSync'], ['made-here.zz', 'inflateSync'], ['made-here.raw', 'inflateRawSync'],
  ['made-here.br', 'brotliDecompressSync']]) {
  const out = zlib[fn](fs.readFileSync(`${__dirname}/${file}`));
  console.log(file, fn, out.length, out.equals(original));
}

for (const [fn, opts] of [['gzipSync', {}], ['gzipSync', { level: 1 }], ['deflateSync', { level: 9 }],
  ['deflateRawSync', { memLevel: 9, strategy: zlib.constants.Z_RLE }], ['deflateSync', { windowBits: 9 }]]) {
  const z = zlib[fn](original, opts);
  const back = fn === 'gzipSync' ? zlib.gunzipSync(z) : fn === 'deflateSync' ? zlib.inflateSync(z, opts)
    : zlib.inflateRawSync(z, opts);
  console.log(fn, JSON.stringify(opts), z.length < original.length / 2, back.equals(original));
}
// made-here.* came from: gzipSync(original), deflateSync(original, { level: 9 }),
// deflateRawSync(original, { level: 1 }) and brotliCompressSync(original).
const br = zlib.brotliCompressSync(original, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 5 } });
console.log('brotli round trip', zlib.brotliDecompressSync(br).equals(original));

// Streams decompress the fixtures chunk by chunk, as a file read stream feeds them.
const cases = [['sample.gz', zlib.createGunzip], ['sample.br', zlib.createBrotliDecompress],
  ['made-here.gz', zlib.createUnzip]];
(function next() {
  const [file, make] = cases.shift();
  const parts = [];
  fs.createReadStream(`${__dirname}/${file}`, { highWaterMark: 1000 }).pipe(make())
    .on('data', (c) => parts.push(c))
    .on('end', () => {
      console.log('stream', file, Buffer.concat(parts).equals(original));
      if (cases.length) next();
    });
})();
