'use strict';
// Argument conversion and validation: paths (string, Buffer, file URL), data, callbacks; conversion errors
// throw from the synchronous form and reject the promise form; the callback always runs later.
const fs = require('fs');

const base = fs.mkdtempSync((process.env.TMPDIR || '/tmp') + '/zelk-e2e-fs-');
const file = base + '/f';
fs.writeFileSync(file, 'content');

function report(what, err) {
  console.log(what, err ? `${err.name} ${err.code}: ${err.message.split(base).join('<dir>')}` : 'ok');
}

function sync(what, fn) {
  try {
    fn();
    report(what, null);
  } catch (err) {
    report(what, err);
  }
}

const cases = [
  ['path number', () => fs.statSync(1)],
  ['path object', () => fs.readFileSync({})],
  ['oldPath', () => fs.renameSync(null, file)],
  ['newPath', () => fs.renameSync(file, 5)],
  ['src', () => fs.copyFileSync(true, file)],
  ['target', () => fs.symlinkSync(undefined, base + '/l')],
  ['http URL', () => fs.readFileSync({ href: 'http://example.com/f', protocol: 'http:' })],
  ['file URL', () => fs.readFileSync(new URL('file://' + file))],
  ['Buffer path', () => fs.accessSync(Buffer.from(file))],
  ['data number', () => fs.writeFileSync(base + '/d', 123)],
  ['data object', () => fs.appendFileSync(base + '/d', { toString: () => 'x' })],
  ['readFile no callback', () => fs.readFile(file)],
  ['stat callback not a function', () => fs.stat(file, 'nope')],
  ['createReadStream', () => fs.createReadStream(file).destroy()],
  ['createWriteStream', () => fs.createWriteStream(base + '/w').destroy()],
];
for (const [what, fn] of cases) sync(what, fn);
console.log('bad data wrote nothing', !fs.existsSync(base + '/d'));

console.log('existsSync', fs.existsSync(file), fs.existsSync(base + '/nope'), fs.existsSync(42), fs.existsSync());
console.log('same module', require('fs/promises') === fs.promises, require('node:fs') === fs);
console.log('constants', JSON.stringify(fs.constants));
console.log('constants copied', fs.R_OK, fs.O_APPEND, fs.promises.constants === fs.constants);
console.log('module keys', Object.keys(fs).join(' '));
console.log('promises keys', Object.keys(fs.promises).join(' '));
console.log('function names', fs.readFile.name, fs.promises.readFile.name, fs.readFileSync.name);

// The promise form rejects (never throws) on a conversion error.
let returned;
try {
  returned = fs.promises.stat(1);
  console.log('promise form returned', returned instanceof Promise);
} catch (err) {
  console.log('promise form threw', err.code);
}
returned.catch((err) => report('promise rejection', err));

let order = 'during';
fs.readFile(file, 'utf8', (err, text) => {
  console.log('callback', order, err, text);
  fs.exists(file, (yes) => {
    console.log('exists', yes);
    fs.exists(base + '/nope', (no) => {
      console.log('exists missing', no);
      fs.rmSync(base, { recursive: true });
    });
  });
});
order = 'after';
// node-differs-line "constants": zelk's fs.constants holds the POSIX flags and modes it supports, without node's UV_* and platform extras
// node-differs-line "constants copied": zelk also copies the O_* flags onto the fs module
// node-differs-line "module keys": zelk's fs module lists its functions in its own order and lacks some (statfs, lchmod, openAsBlob, ...)
// node-differs-line "promises keys": zelk's fs.promises lists its functions in its own order and lacks statfs and lchmod
