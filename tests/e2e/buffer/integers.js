// Numeric reads at the boundaries of every width, and writers that refuse values that do not fit.
const patterns = [
  [0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00],
  [0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff],
  [0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00],
  [0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff],
  [0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80],
  [0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08],
];
const readers = [
  'readUInt8', 'readInt8', 'readUInt16LE', 'readUInt16BE', 'readInt16LE', 'readInt16BE',
  'readUInt32LE', 'readUInt32BE', 'readInt32LE', 'readInt32BE', 'readFloatLE', 'readFloatBE',
  'readDoubleLE', 'readDoubleBE', 'readBigUInt64LE', 'readBigUInt64BE', 'readBigInt64LE', 'readBigInt64BE',
];
for (const bytes of patterns) {
  const buf = Buffer.from(bytes);
  console.log(buf.toString('hex'));
  for (const name of readers) console.log('  ' + name, buf[name](0));
  console.log('  readUIntLE/BE(0, 6)', buf.readUIntLE(0, 6), buf.readUIntBE(0, 6));
  console.log('  readIntLE/BE(0, 6)', buf.readIntLE(0, 6), buf.readIntBE(0, 6));
}

// The last valid offset of each width, then one past it.
const buf = Buffer.from([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
const cases = [['readUInt8', 1], ['readUInt16BE', 2], ['readUInt32LE', 4], ['readDoubleBE', 8], ['readBigInt64LE', 8]];
for (const [name, size] of cases) {
  const last = buf.length - size;
  console.log(name, last, buf[name](last));
  try {
    buf[name](last + 1);
  } catch (e) {
    console.log('  ', e.name, e.code, e.message);
  }
}

// Writers return the next offset and store exactly what a reader gets back.
const w = Buffer.alloc(8);
const writes = [
  ['writeUInt8', 255, 'readUInt8'], ['writeInt8', -128, 'readInt8'], ['writeUInt16LE', 65535, 'readUInt16LE'],
  ['writeInt16BE', -32768, 'readInt16BE'], ['writeUInt32BE', 4294967295, 'readUInt32BE'],
  ['writeInt32LE', -2147483648, 'readInt32LE'], ['writeFloatBE', 1.5, 'readFloatBE'],
  ['writeDoubleLE', -0.1, 'readDoubleLE'], ['writeBigUInt64BE', 18446744073709551615n, 'readBigUInt64BE'],
  ['writeBigInt64LE', -9223372036854775808n, 'readBigInt64LE'], ['writeUint16LE', 258, 'readUint16LE'],
];
for (const [writer, value, reader] of writes) {
  w.fill(0);
  const next = w[writer](value, 0);
  console.log(writer, next, w.toString('hex'), w[reader](0));
}
console.log('writeUIntBE', w.writeUIntBE(0x123456789abc, 1, 6), w.toString('hex'), w.readUIntBE(1, 6));
console.log('writeIntLE', w.writeIntLE(-2, 0, 3), w.toString('hex'), w.readIntLE(0, 3));
console.log('fraction and NaN', Buffer.alloc(2).writeUInt8(1.7, 0), Buffer.from([9]).fill(0).writeUInt8(NaN, 0));

// Values that do not fit are refused instead of being stored truncated.
const refused = [
  ['writeUInt8', 300], ['writeUInt8', -1], ['writeInt8', 128], ['writeUInt16LE', 65536], ['writeInt16BE', -32769],
  ['writeUInt32LE', 4294967296], ['writeInt32BE', 2147483648], ['writeBigUInt64LE', -1n],
];
for (const [name, value] of refused) {
  const target = Buffer.alloc(8, 0xaa);
  try {
    target[name](value, 0);
    console.log(name, value, 'stored', target.toString('hex'));
  } catch (e) {
    console.log(name, e.name, e.code, e.message, target.toString('hex'));
  }
}

// Offsets that are not usable.
for (const offset of ['1', 1.5, -1, 7, NaN]) {
  try {
    buf.readUInt32LE(offset);
  } catch (e) {
    console.log(JSON.stringify(offset), e.name, e.code, e.message);
  }
}
try {
  Buffer.alloc(2).readUInt32LE(0);
} catch (e) {
  console.log('short buffer', e.name, e.code, e.message);
}
try {
  Buffer.alloc(2).writeUInt16LE(1, 1);
} catch (e) {
  console.log('write past end', e.name, e.code, e.message);
}
try {
  Buffer.from([1, 2, 3]).readUIntLE(undefined, 3);
} catch (e) {
  console.log('readUIntLE without offset', e.name, e.code, e.message);
}
