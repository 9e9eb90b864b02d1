// timingSafeEqual compares byte views of any integer typed array; differing lengths throw.
const { timingSafeEqual } = require('crypto');

const cases = [
  ['equal buffers', Buffer.from('abcd'), Buffer.from('abcd')],
  ['last byte differs', Buffer.from('abcd'), Buffer.from('abce')],
  ['first byte differs', Buffer.from('xbcd'), Buffer.from('abcd')],
  ['empty', Buffer.alloc(0), new Uint8Array(0)],
  ['typed arrays of one length', new Uint16Array([1, 2]), new Uint32Array([0x20001])],
  ['dataview and buffer', new DataView(new Uint8Array([9, 8]).buffer), Buffer.from([9, 8])],
  ['4 and 5 bytes', Buffer.from('abcd'), Buffer.from('abcde')],
];
for (const [label, a, b] of cases) {
  try {
    console.log(label, timingSafeEqual(a, b));
  } catch (e) {
    console.log(label, e.name, e.code, e.message);
  }
}
