// Building buffers, comparing them, and the module's other exports.
const buffer = require('buffer');
const { Buffer: B } = buffer;
const sources = [
  ['string', 'héllo'], ['array', [1, 2, 258, -1, 1.9, '7', null]], ['Uint16Array', new Uint16Array([258, 65535])],
  ['Float64Array', new Float64Array([1.7, -1, 256.5])], ['array-like', { length: 3, 0: 9, 2: 300 }],
  ['String object', new String('obj')], ['toJSON form', { type: 'Buffer', data: [104, 105] }],
  ['toPrimitive', { [Symbol.toPrimitive]: (hint) => (hint === 'string' ? 'prim' : 0) }],
  ['valueOf', { valueOf: () => 'val' }], ['Buffer', B.from('copy')],
];
for (const [label, value] of sources) console.log(label, B.from(value));
console.log('hex arg', B.from('6869', 'hex'), B.from('aGk', 'base64'), B.from('', 'hex'));

console.log('of', B.of(1, 256, -1), 'isBuffer', B.isBuffer(B.alloc(1)), B.isBuffer(new Uint8Array(1)));
console.log('isEncoding', ['utf8', 'UTF-8', 'Latin1', 'binary', 'UCS-2', 'utf-16le', 'base64url', '', 'utf32', 8, null]
  .map((e) => B.isEncoding(e)).join(' '));

const parts = [B.from('ab'), new Uint8Array([0x63]), B.from('def')];
console.log('concat', B.concat(parts), B.concat(parts, 4), B.concat(parts, 8), B.concat([]), B.concat([B.from([1, 2])], 4));
const a = B.from('abc');
console.log('compare', B.compare(a, B.from('abd')), B.compare(a, B.from('ab')), B.compare(a, B.from('abc')),
  B.compare(B.from('b'), a), a.compare(B.from('xbcx'), 1, 3, 1), a.compare(B.from('ab'), 0, 2, 0, 2));
console.log('equals', a.equals(B.from('abc')), a.equals(new Uint8Array([97, 98, 99])), a.equals(B.from('ab')));
console.log('sort', [B.from('b'), B.from('a'), B.from('ab')].sort(B.compare).map(String).join(','));
console.log('swap', B.from('0123456789abcdef').swap16().toString(), B.from('01234567').swap32().toString(),
  B.from('01234567').swap64().toString(), B.alloc(0).swap16().length);

console.log('isUtf8', buffer.isUtf8(B.from('é€😀')), buffer.isUtf8(B.from([0xc3, 0x28])), buffer.isUtf8(B.alloc(0)),
  buffer.isUtf8(new Uint8Array([0xe2, 0x82, 0xac]).buffer), buffer.isUtf8(B.from([0xed, 0xa0, 0x80])));
console.log('isAscii', buffer.isAscii(B.from('abc')), buffer.isAscii(B.from('é')), buffer.isAscii(new ArrayBuffer(2)),
  buffer.isAscii(B.from('aé').subarray(0, 1)));

console.log(buffer.kMaxLength, buffer.kStringMaxLength, buffer.constants, buffer.INSPECT_MAX_BYTES, B.poolSize);
console.log(typeof buffer.SlowBuffer, buffer.Blob === Blob, B.allocUnsafe(3), B.allocUnsafeSlow(2));
console.log(B.prototype.toLocaleString === B.prototype.toString, typeof B.prototype.readUint32LE,
  typeof B.prototype.writeBigUint64BE, Object.getPrototypeOf(B) === Uint8Array, global.Buffer === B);
console.log(Object.keys(buffer).join(' '));
// node-differs-line "MAX_LENGTH": the engine caps an ArrayBuffer at 2**31-1 bytes, so kMaxLength is smaller than node's 2**32
