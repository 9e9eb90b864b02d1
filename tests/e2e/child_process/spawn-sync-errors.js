// spawnSync of a program that cannot start: the error is in the result; a file that is not a string throws.
const { spawnSync } = require('child_process');

for (const [file, opts] of [['zelk-no-such-program', {}], ['/etc/passwd', {}], ['true', { cwd: '/no/such/dir' }]]) {
  const r = spawnSync(file, ['arg'], opts);
  const e = r.error;
  console.log(r.pid, r.status, r.signal, r.stdout, r.stderr, r.output);
  console.log(e instanceof Error, e.code, e.errno, e.syscall, e.path, e.spawnargs, e.message);
}
for (const file of [42, '']) {
  try {
    spawnSync(file);
  } catch (e) {
    console.log(e.name, e.code, e.message);
  }
}
