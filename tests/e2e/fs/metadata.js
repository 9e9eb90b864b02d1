'use strict';
// Metadata comes from the system: permission and type bits, inode and device numbers, link counts,
// block figures, device files; chmod sets the bits and access asks the system.
const fs = require('fs');

const base = fs.mkdtempSync((process.env.TMPDIR || '/tmp') + '/zelk-e2e-fs-');
const file = base + '/script.sh';
fs.writeFileSync(file, '#!/bin/sh\necho hi\n'.repeat(300), { mode: 0o644 });
fs.symlinkSync(file, base + '/link');

function check(what, fn) {
  try {
    console.log(what, fn());
  } catch (err) {
    console.log(what, err.code, err.syscall);
  }
}

const s = fs.statSync(file);
check('regular file bits', () => (s.mode & fs.constants.S_IFMT) === fs.constants.S_IFREG);
check('permissions', () => (s.mode & 0o777).toString(8));
check('not executable yet', () => fs.accessSync(file, fs.constants.X_OK));
fs.chmodSync(file, 0o751);
check('after chmod', () => (fs.statSync(file).mode & 0o7777).toString(8));
check('executable now', () => fs.accessSync(file, fs.constants.X_OK));
check('real inode', () => s.ino > 0 && fs.statSync(base + '/link').ino === s.ino);
check('link has its own inode', () => fs.lstatSync(base + '/link').ino !== s.ino);
check('same device', () => s.dev === fs.statSync(base).dev);
check('blocks', () => s.blksize > 0 && s.blocks * 512 >= s.size);
check('directory link count', () => {
  fs.mkdirSync(base + '/d/e/f', { recursive: true, mode: 0o700 });
  return [fs.statSync(base + '/d').nlink, (fs.statSync(base + '/d/e').mode & 0o777).toString(8)];
});
const fd = fs.openSync(file);
check('fstat matches', () => fs.fstatSync(fd).ino === s.ino);
fs.closeSync(fd);
check('character device', () => {
  const n = fs.statSync('/dev/null');
  return [n.isCharacterDevice(), n.isFile(), n.rdev > 0];
});
check('device entry type', () => {
  const entry = fs.readdirSync('/dev', { withFileTypes: true }).find((e) => e.name === 'null');
  return [entry.isCharacterDevice(), entry.isFile()];
});
fs.rmSync(base, { recursive: true });
