'use strict';
// cp in its three forms: files, trees, links (copied as links, so a link to an ancestor cannot loop), and
// the refusals: a directory without recursive, a copy into itself, a cycle met while dereferencing.
const fs = require('fs');

const base = fs.mkdtempSync((process.env.TMPDIR || '/tmp') + '/zelk-e2e-fs-');
const src = base + '/src';
fs.mkdirSync(src + '/sub/deeper', { recursive: true });
fs.writeFileSync(src + '/top.txt', 'top');
fs.writeFileSync(src + '/sub/mid.txt', 'mid');
fs.writeFileSync(src + '/sub/deeper/low.txt', 'low');
fs.symlinkSync('..', src + '/sub/up');
fs.symlinkSync('top.txt', src + '/rel');

function tree(dir) {
  return fs.readdirSync(dir, { recursive: true }).sort().map((name) => {
    const p = dir + '/' + name;
    const s = fs.lstatSync(p);
    if (s.isSymbolicLink()) return `${name} -> ${fs.readlinkSync(p).split(base).join('<base>')}`;
    if (s.isDirectory()) return name + '/';
    return `${name}=${fs.readFileSync(p, 'utf8')}`;
  }).join(', ');
}

const forms = {
  sync: (...args) => {
    try {
      fs.cpSync(...args);
      return Promise.resolve(null);
    } catch (err) {
      return Promise.resolve(err);
    }
  },
  callback: (...args) => new Promise((resolve) => fs.cp(...args, (err) => resolve(err))),
  promise: (...args) => fs.promises.cp(...args).then(() => null, (err) => err),
};

const cases = [
  ['file', (d) => [src + '/top.txt', d + '/one.txt'], (d) => fs.readFileSync(d + '/one.txt', 'utf8')],
  ['directory without recursive', (d) => [src, d + '/copy']],
  ['tree', (d) => [src, d + '/copy', { recursive: true }], (d) => tree(d + '/copy')],
  ['into itself', (d) => [d + '/copy', d + '/copy/sub/inside', { recursive: true }]],
  ['onto itself', (d) => [d + '/copy', d + '/copy', { recursive: true }]],
  ['dereference cycle', (d) => [src, d + '/deref', { recursive: true, dereference: true }]],
  ['verbatim links', (d) => [src, d + '/verbatim', { recursive: true, verbatimSymlinks: true }],
    (d) => [fs.readlinkSync(d + '/verbatim/rel'), fs.readlinkSync(d + '/verbatim/sub/up')].join(' ')],
  ['no overwrite', (d) => [src + '/sub/mid.txt', d + '/one.txt', { force: false }],
    (d) => fs.readFileSync(d + '/one.txt', 'utf8')],
  ['error on exist', (d) => [src + '/sub/mid.txt', d + '/one.txt', { force: false, errorOnExist: true }]],
  ['missing source', (d) => [src + '/nope', d + '/x']],
];

async function main() {
  const results = [];
  for (const form of Object.keys(forms)) {
    const d = `${base}/${form}`;
    fs.mkdirSync(d);
    for (let i = 0; i < cases.length; i++) {
      const [, args, check] = cases[i];
      const err = await forms[form](...args(d));
      let text = err ? `${err.code}: ${err.message}` : check ? check(d) : 'ok';
      text = text.split(d).join('<dir>').split(base).join('<base>');
      (results[i] ||= []).push(text);
    }
  }
  cases.forEach(([title], i) => {
    const [sync, callback, promise] = results[i];
    if (sync === callback && sync === promise) console.log(`${title}: ${sync}`);
    else console.log(`${title}: forms differ\n  sync ${sync}\n  callback ${callback}\n  promise ${promise}`);
  });
  console.log('source intact:', tree(src).split(base).join('<base>'));
  fs.rmSync(base, { recursive: true });
}

main();
// node-differs-line "tree:": node 20's recursive readdir (used to list the copy) follows symbolic links to folders; zelk lists the links themselves
// node-differs-line "source intact:": node 20's recursive readdir (used to list the source) follows symbolic links to folders; zelk lists the links themselves
// node-differs-line "dereference cycle:": both fail with ELOOP; node names the path where its walk gave up, zelk the link that closes the cycle
