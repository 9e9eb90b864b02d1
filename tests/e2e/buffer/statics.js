// The statics of Buffer are own enumerable properties, so a copy made with for...in (the way some
// packages wrap Buffer) has from and of too.
const copy = {};
for (const key in Buffer) {
  if (Object.prototype.hasOwnProperty.call(Buffer, key)) copy[key] = Buffer[key];
}
for (const name of ['from', 'of', 'alloc', 'allocUnsafe', 'allocUnsafeSlow', 'isBuffer', 'isEncoding', 'byteLength',
  'compare', 'concat', 'poolSize']) {
  console.log(name, name in copy, Object.getOwnPropertyDescriptor(Buffer, name).enumerable);
}
console.log(copy.from('hé', 'latin1'), copy.of(1, 2, 257), Buffer.from([1, 2]) instanceof Buffer);
