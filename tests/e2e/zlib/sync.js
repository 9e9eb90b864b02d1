// One-shot functions: round trips in every format, node's error codes and messages, options checks,
// dictionaries, gzip members, info, crc32 and the module's exports.
const zlib = require('zlib');
const input = Buffer.from('hello world '.repeat(1000));
for (const [c, d] of [['gzipSync', 'gunzipSync'], ['deflateSync', 'inflateSync'], ['deflateRawSync', 'inflateRawSync'],
  ['gzipSync', 'unzipSync'], ['deflateSync', 'unzipSync'], ['brotliCompressSync', 'brotliDecompressSync']]) {
  const z = zlib[c](input);
  console.log(c, d, zlib[d](z).equals(input), zlib[d](new Uint8Array(z).buffer).equals(input));
}
const errs = [
  () => zlib.gunzipSync(Buffer.from('hello')),
  () => zlib.inflateSync(Buffer.from('hello')),
  () => zlib.gunzipSync(zlib.gzipSync('hello').subarray(0, 10)),
  () => zlib.brotliDecompressSync(Buffer.from('hello world garbage')),
  () => zlib.brotliDecompressSync(zlib.brotliCompressSync(input).subarray(0, 20)),
  () => zlib.inflateSync(zlib.deflateSync('x', { dictionary: Buffer.from('ab') })),
  () => zlib.inflateSync(zlib.deflateSync('x', { dictionary: Buffer.from('ab') }), { dictionary: Buffer.from('cd') }),
  () => zlib.gunzipSync(Buffer.concat([zlib.gzipSync('a'), Buffer.from('xyz')])),
  () => zlib.gzipSync('x', { level: 12 }),
  () => zlib.gzipSync('x', { windowBits: 8 }),
  () => zlib.gzipSync('x', { level: 'high' }),
  () => zlib.gzipSync('x', { strategy: Infinity }),
  () => zlib.gzipSync('x', { chunkSize: 10 }),
  () => zlib.gzipSync('x', { dictionary: 'abc' }),
  () => zlib.gzipSync(5),
  () => zlib.gunzipSync(zlib.gzipSync('x'.repeat(1000)), { maxOutputLength: 10 }),
  () => zlib.createBrotliCompress({ params: { 99: 1 } }),
  () => zlib.createBrotliCompress({ params: { 1: 'x' } }),
  () => zlib.crc32(5),
  () => zlib.crc32('a', -1),
  () => zlib.gzip('x'),
];
for (const f of errs) {
  try {
    f();
    console.log('no error');
  } catch (e) {
    console.log(e.name, e.code, e.errno, e.message, Object.keys(e));
  }
}
console.log(zlib.gunzipSync(Buffer.concat([zlib.gzipSync('a'), zlib.gzipSync('b'), Buffer.from([0, 0])])).toString());
console.log(zlib.inflateSync(Buffer.concat([zlib.deflateSync('a'), Buffer.from('xyz')])).toString());
console.log(zlib.crc32('hello'), zlib.crc32('world', zlib.crc32('hello ')), zlib.crc32(Buffer.from('hello world')),
  zlib.crc32(new Uint16Array([1, 2, 3])), zlib.crc32(''));
const dict = Buffer.from('common words');
console.log(zlib.inflateSync(zlib.deflateSync('common words again', { dictionary: dict }), { dictionary: dict }).toString());
console.log(zlib.inflateRawSync(zlib.deflateRawSync('raw words', { dictionary: dict }), { dictionary: dict }).toString());
const r = zlib.gzipSync('abc', { info: true });
console.log(Object.keys(r), r.engine.constructor.name, r.engine.bytesWritten, r.engine._closed);
console.log(zlib.gzipSync('').length, zlib.gunzipSync(zlib.gzipSync('')).length, zlib.deflateRawSync(Buffer.alloc(0)).length);
console.log(Object.keys(zlib).join());
console.log(zlib.Z_FINISH, zlib.Z_BEST_COMPRESSION, Object.keys(zlib.constants).length, zlib.codes.Z_DATA_ERROR,
  zlib.codes['-3'], Object.isFrozen(zlib.constants));
const q4 = zlib.brotliCompressSync(input, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 4,
  [zlib.constants.BROTLI_PARAM_SIZE_HINT]: input.length } });
console.log(zlib.brotliDecompressSync(q4).equals(input));
const g = zlib.createGzip();
console.log(g instanceof zlib.Gzip, g instanceof require('stream').Transform, zlib.Gzip() instanceof zlib.Gzip,
  g.constructor.name, typeof g.params, typeof g.flush, typeof g.reset, g.bytesWritten);
g.close();
