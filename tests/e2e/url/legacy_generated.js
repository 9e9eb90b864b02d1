// url.parse and url.resolve on 1000 generated texts (a fixed seed) built from the pieces that steer the legacy
// parser: schemes, slashes and backslashes, "@", ports, brackets, white space, characters it escapes.
const url = require('url');
let seed = 12345;
const rnd = (n) => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
};
const pieces = ['http:', 'HTTPS:', 'file:', 'mailto:', 'javascript:', 'foo:', '//', '/', '\\', '@', ':', '?', '#', ' ',
                '\t', '\n', 'a', 'B', '.', '..', '%20', '%', '[', ']', '::1', '80', '\u00e9', 'xn--', '\u00a0', '"',
                "'", '<', '^', '{', '|', ';', '=', '&', '+', '~', 'user:pw@', 'host.com', '0x7f', '09'];
const attempt = (fn) => {
  try {
    return JSON.stringify(fn());
  } catch (err) {
    return `throws ${err.code || err.name}`;
  }
};
for (let i = 0; i < 1000; i++) {
  let text = '';
  for (let n = 1 + rnd(10); n > 0; n--) text += pieces[rnd(pieces.length)];
  const ref = pieces[rnd(pieces.length)] + pieces[rnd(pieces.length)];
  console.log(JSON.stringify(text), attempt(() => url.parse(text, i % 2 === 0, i % 3 === 0)),
              attempt(() => url.resolve(text, ref)));
}
