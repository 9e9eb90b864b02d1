'use strict';
// Every operation that exists in three forms runs through the synchronous, callback and promise form, each
// in a fresh directory of its own; a case prints its result once when all three forms agree.
const fs = require('fs');

const base = fs.mkdtempSync((process.env.TMPDIR || '/tmp') + '/zelk-e2e-fs-');

function show(value) {
  if (Buffer.isBuffer(value)) return `<Buffer ${value.toString('hex')}>`;
  if (value instanceof fs.Dirent) {
    const type = ['File', 'Directory', 'SymbolicLink'].find((t) => value['is' + t]());
    return `Dirent(${value.parentPath} ${value.name} ${type})`;
  }
  if (Array.isArray(value)) return `[${value.map(show).join(', ')}]`;
  if (typeof value === 'string') return JSON.stringify(value);
  return String(value);
}

const forms = {
  sync(name, args) {
    try {
      return Promise.resolve([null, fs[name + 'Sync'](...args)]);
    } catch (err) {
      return Promise.resolve([err]);
    }
  },
  callback(name, args) {
    return new Promise((resolve) => fs[name](...args, (err, value) => resolve([err, value])));
  },
  promise(name, args) {
    return fs.promises[name](...args).then((value) => [null, value], (err) => [err]);
  },
};

// setup runs synchronously in the form's directory d; check turns the result (and the directory) into text.
const cases = [
  { title: 'readFile utf8', setup: (d) => fs.writeFileSync(d + '/f', 'héllo'), op: 'readFile',
    args: (d) => [d + '/f', 'utf8'] },
  { title: 'readFile buffer', op: 'readFile', args: (d) => [d + '/f'] },
  { title: 'readFile hex option', op: 'readFile', args: (d) => [d + '/f', { encoding: 'hex', flag: 'r' }] },
  { title: 'readFile Buffer path', op: 'readFile', args: (d) => [Buffer.from(d + '/f'), 'latin1'] },
  { title: 'writeFile hex', op: 'writeFile', args: (d) => [d + '/h', 'ff00', 'hex'],
    check: (d, v) => [v, fs.readFileSync(d + '/h')] },
  { title: 'writeFile typed array', op: 'writeFile', args: (d) => [d + '/t', new Uint16Array([0x6261])],
    check: (d) => fs.readFileSync(d + '/t', 'utf8') },
  { title: 'writeFile flag a', op: 'writeFile', args: (d) => [d + '/t', '+', { flag: 'a' }],
    check: (d) => fs.readFileSync(d + '/t', 'utf8') },
  { title: 'appendFile', op: 'appendFile', args: (d) => [d + '/t', '!'],
    check: (d, v) => [v, fs.readFileSync(d + '/t', 'utf8')] },
  { title: 'appendFile creates', op: 'appendFile', args: (d) => [d + '/new', 'x'],
    check: (d) => fs.readFileSync(d + '/new', 'utf8') },
  { title: 'writeFile mode', op: 'writeFile', args: (d) => [d + '/m', 'x', { mode: 0o600 }],
    check: (d) => (fs.statSync(d + '/m').mode & 0o777).toString(8) },
  { title: 'stat file', op: 'stat', args: (d) => [d + '/f'],
    check: (d, s) => [s instanceof fs.Stats, s.isFile(), s.isDirectory(), s.size, s.nlink,
      s.mtime instanceof Date, s.mtime.getTime() === Math.round(s.mtimeMs), typeof s.ino] },
  { title: 'stat directory', op: 'stat', args: (d) => [d],
    check: (d, s) => [s.isDirectory(), s.isFile(), s.isSymbolicLink(), (s.mode & fs.constants.S_IFMT).toString(8)] },
  { title: 'stat missing quiet', op: 'stat', args: (d) => [d + '/nope', { throwIfNoEntry: false }] },
  { title: 'lstat link', setup: (d) => fs.symlinkSync('f', d + '/l'), op: 'lstat', args: (d) => [d + '/l'],
    check: (d, s) => [s.isSymbolicLink(), s.isFile()] },
  { title: 'stat through link', op: 'stat', args: (d) => [d + '/l'], check: (d, s) => [s.isSymbolicLink(), s.isFile()] },
  { title: 'access', op: 'access', args: (d) => [d + '/f', fs.constants.R_OK] },
  { title: 'mkdir', op: 'mkdir', args: (d) => [d + '/sub'], check: (d, v) => [v, fs.statSync(d + '/sub').isDirectory()] },
  { title: 'mkdir recursive', op: 'mkdir', args: (d) => [d + '/sub/a/b', { recursive: true }] },
  { title: 'mkdir recursive existing', op: 'mkdir', args: (d) => [d + '/sub/a', { recursive: true }] },
  { title: 'readdir', setup: (d) => fs.writeFileSync(d + '/sub/a/b/deep', ''), op: 'readdir', args: (d) => [d] },
  { title: 'readdir recursive', op: 'readdir', args: (d) => [d + '/sub', { recursive: true }] },
  { title: 'readdir types', op: 'readdir', args: (d) => [d + '/sub', { withFileTypes: true, recursive: true }] },
  { title: 'readdir buffer', op: 'readdir', args: (d) => [d + '/sub', 'buffer'] },
  { title: 'rename', op: 'rename', args: (d) => [d + '/new', d + '/renamed'],
    check: (d, v) => [v, fs.existsSync(d + '/new'), fs.readFileSync(d + '/renamed', 'utf8')] },
  { title: 'copyFile', op: 'copyFile', args: (d) => [d + '/f', d + '/copy'],
    check: (d, v) => [v, fs.readFileSync(d + '/copy', 'utf8')] },
  { title: 'copyFile overwrites', setup: (d) => fs.writeFileSync(d + '/copy', 'a much longer old text'),
    op: 'copyFile', args: (d) => [d + '/f', d + '/copy'], check: (d) => fs.readFileSync(d + '/copy', 'utf8') },
  { title: 'symlink', op: 'symlink', args: (d) => [d + '/f', d + '/abs'],
    check: (d, v) => [v, fs.readFileSync(d + '/abs', 'utf8')] },
  { title: 'readlink', op: 'readlink', args: (d) => [d + '/abs'] },
  { title: 'realpath', op: 'realpath', args: (d) => [d + '/sub/a/../../l'],
    check: (d, v) => v === fs.realpathSync(d) + '/f' },
  { title: 'chmod octal string', op: 'chmod', args: (d) => [d + '/copy', '444'],
    check: (d) => (fs.statSync(d + '/copy').mode & 0o777).toString(8) },
  { title: 'chmod number', op: 'chmod', args: (d) => [d + '/copy', 0o755],
    check: (d) => [(fs.statSync(d + '/copy').mode & 0o777).toString(8), fs.accessSync(d + '/copy', fs.constants.X_OK)] },
  { title: 'truncate', op: 'truncate', args: (d) => [d + '/copy', 2], check: (d) => fs.readFileSync(d + '/copy', 'utf8') },
  { title: 'truncate empties', op: 'truncate', args: (d) => [d + '/copy'], check: (d) => fs.statSync(d + '/copy').size },
  { title: 'utimes', op: 'utimes', args: (d) => [d + '/copy', new Date(0), 1.5],
    check: (d) => { const s = fs.statSync(d + '/copy'); return [s.atimeMs, s.mtimeMs]; } },
  { title: 'mkdtemp', op: 'mkdtemp', args: (d) => [d + '/tmp-'],
    check: (d, v) => [/\/tmp-[A-Za-z0-9]{6}$/.test(v), fs.statSync(v).isDirectory()] },
  { title: 'unlink', op: 'unlink', args: (d) => [d + '/l'], check: (d, v) => [v, fs.existsSync(d + '/l')] },
  { title: 'rmdir', setup: (d) => fs.mkdirSync(d + '/empty'), op: 'rmdir', args: (d) => [d + '/empty'],
    check: (d, v) => [v, fs.existsSync(d + '/empty')] },
  { title: 'rm recursive', op: 'rm', args: (d) => [d + '/sub', { recursive: true }],
    check: (d, v) => [v, fs.existsSync(d + '/sub')] },
  { title: 'rm force missing', op: 'rm', args: (d) => [d + '/nope', { force: true }] },
];

async function main() {
  const results = {};
  for (const form of Object.keys(forms)) {
    const d = `${base}/${form}`;
    fs.mkdirSync(d);
    for (const c of cases) {
      if (c.setup) c.setup(d);
      const [err, value] = await forms[form](c.op, c.args(d));
      let text;
      if (err) text = `${err.code}: ${err.message}`;
      else if (c.check) text = show(c.check(d, value));
      else text = show(value);
      (results[c.title] ||= []).push(text.split(d).join('<dir>'));
    }
  }
  for (const c of cases) {
    const [sync, callback, promise] = results[c.title];
    if (sync === callback && sync === promise) console.log(`${c.title}: ${sync}`);
    else console.log(`${c.title}: forms differ\n  sync ${sync}\n  callback ${callback}\n  promise ${promise}`);
  }
  fs.rmSync(base, { recursive: true });
  console.log('cleaned', !fs.existsSync(base));
}

main();
