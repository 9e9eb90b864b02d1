// timingSafeEqual compares binary inputs of equal byte length only; strings and other values are refused.
const crypto = require('crypto');
const show = (label, f) => {
  try {
    console.log(label, f());
  } catch (e) {
    console.log(label, e.code, e.name, e.message);
  }
};
show("'' vs 'secret'", () => crypto.timingSafeEqual('', 'secret'));
show("'ab' vs 'abc'", () => crypto.timingSafeEqual('ab', 'abc'));
show('buffer vs string', () => crypto.timingSafeEqual(Buffer.from('ab'), 'ab'));
show('undefined', () => crypto.timingSafeEqual(undefined, undefined));
show('lengths differ', () => crypto.timingSafeEqual(Buffer.from('ab'), Buffer.from('abc')));
show('Uint16Array vs Uint8Array', () => crypto.timingSafeEqual(new Uint16Array([0x6261]), Buffer.from('ab')));
show('DataView', () => crypto.timingSafeEqual(new DataView(new ArrayBuffer(2)), new Uint8Array(2)));
show('ArrayBuffer', () => crypto.timingSafeEqual(new ArrayBuffer(2), new ArrayBuffer(2)));
show('unequal', () => crypto.timingSafeEqual(Buffer.from('ab'), Buffer.from('ac')));
