'use strict';
// Failures reach the caller with the system's code, the syscall and the paths, the same in all three
// forms (thrown, rejected, first callback argument), and a failed call changes nothing on disk.
const fs = require('fs');

const base = fs.mkdtempSync((process.env.TMPDIR || '/tmp') + '/zelk-e2e-fs-');

const forms = {
  sync(name, args) {
    try {
      fs[name + 'Sync'](...args);
      return Promise.resolve(null);
    } catch (err) {
      return Promise.resolve(err);
    }
  },
  callback(name, args) {
    // An argument error is thrown at once, before any callback.
    return new Promise((resolve) => {
      try {
        fs[name](...args, (err) => resolve(err));
      } catch (err) {
        resolve(err);
      }
    });
  },
  promise(name, args) {
    return fs.promises[name](...args).then(() => null, (err) => err);
  },
};

const cases = [
  ['readFile', (d) => [d + '/missing']],
  ['readFile', (d) => [d + '/dir']],
  ['writeFile', (d) => [d + '/no/file', 'x']],
  ['writeFile', (d) => [d + '/file', 'new', { flag: 'wx' }]],
  ['writeFile', (d) => [d + '/dir', 'x']],
  ['appendFile', (d) => [d + '/file', 'x', { flag: 'ax' }]],
  ['stat', (d) => [d + '/missing']],
  ['lstat', (d) => [d + '/missing']],
  ['stat', (d) => [d + '/file/inner', { throwIfNoEntry: false }]],
  ['access', (d) => [d + '/missing']],
  ['mkdir', (d) => [d + '/dir']],
  ['mkdir', (d) => [d + '/no/sub']],
  ['mkdir', (d) => [d + '/file/sub', { recursive: true }]],
  ['readdir', (d) => [d + '/missing']],
  ['readdir', (d) => [d + '/file']],
  ['rm', (d) => [d + '/dir']],
  ['rm', (d) => [d + '/missing']],
  ['rmdir', (d) => [d + '/dir']],
  ['unlink', (d) => [d + '/missing']],
  ['unlink', (d) => [d + '/dir']],
  ['rename', (d) => [d + '/missing', d + '/other']],
  ['rename', (d) => [d + '/file', d + '/no/other']],
  ['copyFile', (d) => [d + '/missing', d + '/other']],
  ['copyFile', (d) => [d + '/file', d + '/dir/inner', fs.constants.COPYFILE_EXCL]],
  ['copyFile', (d) => [d + '/dir', d + '/other']],
  ['symlink', (d) => ['anything', d + '/file']],
  ['readlink', (d) => [d + '/file']],
  ['realpath', (d) => [d + '/missing']],
  ['chmod', (d) => [d + '/missing', 0o644]],
  ['truncate', (d) => [d + '/missing']],
  ['utimes', (d) => [d + '/missing', 1, 1]],
  ['mkdtemp', (d) => [d + '/no/tmp-']],
  ['unlink', (d) => [d + '/file\0x']],
];

// Every entry under d with its type and content, to show that nothing changed.
function snapshot(d) {
  const out = [];
  for (const name of fs.readdirSync(d, { recursive: true })) {
    const s = fs.lstatSync(d + '/' + name);
    out.push(s.isDirectory() ? name + '/' : `${name}=${fs.readFileSync(d + '/' + name, 'utf8')}`);
  }
  return out.join(' ');
}

function describe(err, d) {
  if (err === null) return 'no error';
  const fields = ['errno', 'syscall', 'path', 'dest'].filter((k) => k in err).map((k) => `${k}=${err[k]}`);
  const text = `${err.name} ${err.code}: ${err.message}\n    ${fields.join(' ')}\n    keys ${Object.keys(err)}`;
  return text.split(d).join('<dir>');
}

async function main() {
  const results = [];
  for (const form of Object.keys(forms)) {
    const d = `${base}/${form}`;
    fs.mkdirSync(d);
    fs.writeFileSync(d + '/file', 'old');
    fs.mkdirSync(d + '/dir');
    fs.writeFileSync(d + '/dir/inner', 'inner');
    const before = snapshot(d);
    for (let i = 0; i < cases.length; i++) results[i] ||= [];
    for (let i = 0; i < cases.length; i++) {
      const [name, args] = cases[i];
      results[i].push(describe(await forms[form](name, args(d)), d));
    }
    const after = snapshot(d);
    console.log(`${form}: unchanged ${before === after}${before === after ? '' : ` (${before} -> ${after})`}`);
  }
  // Where node's own forms disagree (see the markers below), each result is printed on one line.
  const oneLine = (name, text) => (['realpath', 'mkdtemp'].includes(name) ? text.replace(/\n\s*/g, ' | ') : text);
  cases.forEach(([name], i) => {
    const [sync, callback, promise] = results[i];
    if (sync === callback && sync === promise) console.log(oneLine(name, `${name}: ${sync}`));
    else console.log(oneLine(name, `${name}: forms differ\n  sync ${sync}\n  callback ${callback}\n  promise ${promise}`));
  });
  fs.rmSync(base, { recursive: true });
}

main();
// node-differs-line "realpath:": node's realpathSync and callback realpath walk the path with lstat and report that syscall, its promise form reports realpath; zelk reports realpath in all three
// node-differs-line "mkdtemp:": node's callback and promise mkdtemp name the generated path in the error, its sync form the template; zelk names the template in all three
