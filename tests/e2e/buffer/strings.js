// toString ranges, write() limits, byteLength, transcode, atob and btoa.
const buf = Buffer.from('héllo');
const ranges = [[], ['utf8'], [undefined, 1], ['utf8', 1, 3], ['utf8', -5, 100], ['hex', 2, 1], ['hex', 1.9, 3.2],
  ['latin1', NaN, 2], ['ascii', 0, NaN], ['utf8', '1', '4']];
for (const args of ranges) console.log(JSON.stringify(args), JSON.stringify(buf.toString(...args)));

// write(): a character cut by the limit is dropped whole.
const writes = [['€€', 4], ['€€', 5], ['€€', 6], ['ab', 2, 'hex'], ['abcd', 1], ['xyz', 1, 1], ['xyz', 'latin1'],
  ['€', 0, 1, 'utf16le'], ['😀', 0, 3], ['aGVsbG8=', 0, 'base64']];
for (const [text, ...args] of writes) {
  const size = typeof args[0] === 'number' && args.length === 1 ? args[0] : 6;
  const target = Buffer.alloc(size, 0xff);
  const n = target.write(text, ...(args.length === 1 && typeof args[0] === 'number' ? [] : args));
  console.log(JSON.stringify(text), JSON.stringify(args), n, target.toString('hex'));
}

for (const [text, enc] of [['€', undefined], ['\ud800', undefined], ['\ud83d\ude00', 'utf8'], ['abc', 'ucs2'],
  ['abc', 'latin1'], ['aGk=', 'base64'], ['ab c', 'hex'], ['x', 'bogus'], [new ArrayBuffer(5)], [new Uint16Array(3)]]) {
  console.log('byteLength', JSON.stringify(enc), Buffer.byteLength(text, enc));
}

const { transcode, atob, btoa } = require('buffer');
console.log(transcode(Buffer.from('hé€'), 'utf8', 'latin1'), transcode(Buffer.from('hi'), 'ascii', 'utf16le'));

for (const input of ['YQ', 'YQ==', ' Y Q = = ', 'aGVsbG8gd29ybGQ=', '', 'Y', 'YQ=', 'YQ=a', 'Y===', '*YQ', 'YR==']) {
  try {
    console.log('atob', JSON.stringify(input), JSON.stringify(atob(input)));
  } catch (e) {
    console.log('atob', JSON.stringify(input), e.name, e.message);
  }
}
for (const input of ['a', 'hello world', '\u00ff\u0000', '', 123, '€']) {
  try {
    console.log('btoa', JSON.stringify(input), btoa(input));
  } catch (e) {
    console.log('btoa', JSON.stringify(input), e.name, e.message);
  }
}
for (const fn of [atob, btoa]) {
  try {
    fn();
  } catch (e) {
    console.log(fn.name, e.name, e.code, e.message);
  }
}
