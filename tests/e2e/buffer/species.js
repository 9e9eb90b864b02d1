// Methods that make new arrays from a Buffer go through the species and give no DEP0005 warning.
const b = Buffer.from('abcdef');
const made = [b.subarray(1, 3), b.slice(2), b.map((x) => x + 1), b.filter((x) => x > 98)];
console.log(made.map((x) => `${x.constructor.name}:${x.toString()}:${Buffer.isBuffer(x)}`).join(' '));
console.log(Buffer[Symbol.species] === Buffer, Buffer[Symbol.species].name);
process.on('exit', () => console.log('done'));
