const tar = require('tar');
const fs = require('fs');
const path = require('path');
const os = require('os');
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tartrial-'));
fs.mkdirSync(path.join(dir, 'src'));
fs.writeFileSync(path.join(dir, 'src', 'a.txt'), 'alpha\n');
fs.writeFileSync(path.join(dir, 'src', 'b.txt'), 'b'.repeat(100000));
(async () => {
  await tar.c({ gzip: true, file: path.join(dir, 'out.tgz'), cwd: dir }, ['src']);
  const entries = [];
  await tar.t({ file: path.join(dir, 'out.tgz'), onentry: (e) => entries.push(`${e.path} ${e.size}`) });
  console.log(entries.sort());
  fs.mkdirSync(path.join(dir, 'x'));
  await tar.x({ file: path.join(dir, 'out.tgz'), cwd: path.join(dir, 'x') });
  console.log(fs.readFileSync(path.join(dir, 'x', 'src', 'a.txt'), 'utf8').trim(), fs.statSync(path.join(dir, 'x', 'src', 'b.txt')).size);
  fs.rmSync(dir, { recursive: true });
})().catch((e) => console.log('error', e));
