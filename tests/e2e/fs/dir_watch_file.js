// fs.opendir and Dir (sync, promise, callback and async iteration; closed handles; missing directories),
// and fs.watchFile/unwatchFile seeing a file change.
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = fs.mkdtempSync(path.join(os.tmpdir(), 'dir-'));
for (const name of ['a.txt', 'b.txt']) fs.writeFileSync(path.join(root, name), name);
fs.mkdirSync(path.join(root, 'sub'));

const names = (list) => list.map((d) => `${d.name}:${d.isDirectory() ? 'dir' : 'file'}`).sort().join(' ');

const dir = fs.opendirSync(root);
console.log(dir.path === root, dir instanceof fs.Dir);
const seen = [];
for (let d = dir.readSync(); d !== null; d = dir.readSync()) seen.push(d);
console.log('sync', names(seen));
dir.closeSync();
try {
  dir.closeSync();
} catch (err) {
  console.log(err.code, err.message);
}
try {
  fs.opendirSync(path.join(root, 'missing'));
} catch (err) {
  console.log(err.code, err.syscall);
}

(async () => {
  const listed = [];
  for await (const d of await fs.promises.opendir(root)) listed.push(d);
  console.log('async iteration', names(listed));
  const viaCallback = await new Promise((resolve, reject) => fs.opendir(root, (err, d) => (err ? reject(err) : resolve(d))));
  const first = await new Promise((resolve) => viaCallback.read((err, d) => resolve(d)));
  console.log('callback read', typeof first.name);
  await viaCallback.close();

  const file = path.join(root, 'a.txt');
  await new Promise((resolve) => {
    const listener = (curr, prev) => {
      console.log('watchFile change', prev.size, curr.size);
      fs.unwatchFile(file, listener);
      resolve();
    };
    fs.watchFile(file, { interval: 20 }, listener);
    setTimeout(() => fs.writeFileSync(file, 'longer content'), 100);
  });
  fs.rmSync(root, { recursive: true });
  console.log('done');
})();
