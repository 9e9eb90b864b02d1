// randomFillSync checks offset and size (counted in elements of the view) before generating anything, and
// fills views over shared memory in place.
const crypto = require('crypto');
const show = (label, f) => {
  try {
    console.log(label, f());
  } catch (e) {
    console.log(label, e.code, e.message);
  }
};
const shared = new Uint8Array(new SharedArrayBuffer(64));
crypto.randomFillSync(shared);
console.log('shared view filled', shared.some((x) => x !== 0));
const sab = new SharedArrayBuffer(64);
crypto.randomFillSync(sab, 32);
console.log('shared buffer filled from 32', new Uint8Array(sab, 0, 32).every((x) => x === 0),
  new Uint8Array(sab, 32).some((x) => x !== 0));
show('size 1e9', () => crypto.randomFillSync(Buffer.alloc(4), 0, 1e9));
show('offset 5', () => crypto.randomFillSync(Buffer.alloc(4), 5));
show('offset -1', () => crypto.randomFillSync(Buffer.alloc(4), -1));
show('size -1', () => crypto.randomFillSync(Buffer.alloc(4), 0, -1));
show('offset string', () => crypto.randomFillSync(Buffer.alloc(4), '1'));
show('Uint32Array 1+4', () => crypto.randomFillSync(new Uint32Array(4), 1, 4));
show('not binary', () => crypto.randomFillSync('abc'));
const part = new Uint32Array(4);
crypto.randomFillSync(part, 1, 2);
console.log('Uint32Array 1+2 leaves the ends', part[0] === 0 && part[3] === 0, part[1] !== 0 || part[2] !== 0);
console.log('size 0', crypto.randomFillSync(Buffer.alloc(2), 2).equals(Buffer.alloc(2)));
