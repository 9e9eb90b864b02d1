// spawnSync of a program that cannot start, or with a file that is not a string: the error is in the result.
const { spawnSync } = require('child_process');

for (const [file, opts] of [['zelk-no-such-program', {}], ['/etc/passwd', {}], ['true', { cwd: '/no/such/dir' }]]) {
  const r = spawnSync(file, ['arg'], opts);
  const e = r.error;
  console.log(r.pid, r.status, r.signal, r.stdout, r.stderr, r.output);
  console.log(e instanceof Error, e.code, e.errno, e.syscall, e.path, e.spawnargs, e.message);
}
const bad = spawnSync(42);
console.log(bad.status, bad.error.name, bad.error.code);
