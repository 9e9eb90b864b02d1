// fill, indexOf, lastIndexOf and includes.
const fills = [
  [0x41], [0x141], [-1], [true], [false], ['ab'], ['ab', 1], ['ab', 1, 4], ['6162', 'hex'],
  ['6162', 1, 'hex'], [''], ['€'], ['YWJj', 'base64'], [Buffer.from([1, 2, 3])], [null], [{}], ['x', 3, 1],
  [0x41, -2], [0x41, 1, -1], [0x41, 1.5], [0x41, 0, 7], [0x41, '1'], [0x41, 4, 2],
];
for (const args of fills) {
  try {
    console.log('fill', JSON.stringify(args), Buffer.alloc(6, '.').fill(...args).toString('hex'));
  } catch (e) {
    console.log('fill', JSON.stringify(args), e.name, e.code, e.message);
  }
}
console.log('alloc', Buffer.alloc(5, 'ab'), Buffer.alloc(5, 'YWI=', 'base64'), Buffer.alloc(3, 0), Buffer.alloc(0, 'x'));

const hay = Buffer.from('abcabcabc');
const searches = [
  ['b'], ['b', 2], ['b', -4], ['b', -100], ['bc', 100], [0x63], [0x163], [0x63, -1], ['cab'], ['cab', 3],
  ['zz'], [''], ['', 4], ['', 100], ['', -100], [Buffer.from('ca')], [new Uint8Array([0x61, 0x62])],
  ['6263', 'hex'], ['6263', 0, 'hex'], ['YWJj', 'base64'], ['b', 'utf8'], ['b', 1.7], ['b', NaN],
];
for (const args of searches) {
  const shown = JSON.stringify(args.map((a) => (a instanceof Uint8Array ? `<${Buffer.from(a).toString('hex')}>` : a)));
  console.log('search', shown, hay.indexOf(...args), hay.lastIndexOf(...args), hay.includes(...args));
}
console.log(Buffer.alloc(0).indexOf(''), Buffer.alloc(0).lastIndexOf(''), Buffer.alloc(0).indexOf(0));
// node-differs-line "It must be >= 0 && <= ": the engine caps an ArrayBuffer at 2**31-1 bytes, so kMaxLength is smaller than node's 2**32
