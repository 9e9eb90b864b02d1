// slice, subarray and views over an ArrayBuffer share memory; copies do not.
const buf = Buffer.from('abcdef');
const slice = buf.slice(1, 3);
const sub = buf.subarray(-2);
slice[0] = 0x42;
sub[1] = 0x46;
console.log(buf.toString(), slice.toString(), sub.toString(), slice instanceof Buffer, sub instanceof Buffer);
// Small buffers may share one pooled memory block: offsets are shown relative to the whole buffer's.
console.log(slice.parent === buf.buffer, slice.offset - buf.byteOffset, sub.byteOffset - buf.byteOffset, buf.slice(4, 2).length);

const ab = new ArrayBuffer(6);
const view = Buffer.from(ab, 2);
view[0] = 7;
console.log(new Uint8Array(ab).join(','), view.length, Buffer.from(ab, 1, 2).length, Buffer.from(ab, NaN, NaN).length);

const copy = Buffer.from(buf);
copy[0] = 0x7a;
const fromU8 = Buffer.from(new Uint8Array([1, 2, 3]).subarray(1));
console.log(buf.toString(), copy.toString(), fromU8, Buffer.from(new DataView(ab, 2, 2)));

// copy() between buffers, including an overlapping copy within one buffer.
const target = Buffer.alloc(6, '.');
console.log(buf.copy(target), target.toString());
console.log(buf.copy(target, 4), target.toString());
console.log(buf.copy(target, 1, 3, 5), target.toString());
console.log(buf.copy(target, 6), buf.copy(target, 0, 3, 3), buf.copy(target, 0, 2, 100));
const overlap = Buffer.from('123456');
console.log(overlap.copy(overlap, 2, 0, 4), overlap.toString());
try {
  buf.copy(target, -1);
} catch (e) {
  console.log(e.code, e.message);
}
