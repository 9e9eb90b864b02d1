'use strict';
// Signal listeners run instead of the default action (graceful shutdown code gets to run); a signal with
// no listener keeps its default action; a listener does not keep the process alive; process.kill reports
// a missing process and an unknown signal.
const { spawnSync } = require('child_process');

function child(code) {
  const r = spawnSync(process.execPath, ['-e', code], { encoding: 'utf8' });
  return [r.status, r.signal, r.stdout.trim()];
}

console.log('listener', child(`
  process.on('SIGTERM', (name, number) => { console.log('got', name, number); process.exit(3); });
  process.kill(process.pid, 'SIGTERM');
  setTimeout(() => console.log('not reached'), 10000);
`));
console.log('several signals', child(`
  let n = 0;
  const seen = [];
  for (const s of ['SIGINT', 'SIGHUP', 'SIGUSR2']) process.on(s, (name) => { seen.push(name); if (++n === 3) { console.log(seen.join()); process.exit(0); } });
  process.kill(process.pid, 'SIGINT');
  setTimeout(() => process.kill(process.pid, 'SIGHUP'), 50);
  setTimeout(() => process.kill(process.pid, 'SIGUSR2'), 100);
  setTimeout(() => {}, 10000);
`));
console.log('no listener', child(`process.kill(process.pid, 'SIGTERM'); setTimeout(() => console.log('not reached'), 10000);`));
console.log('listener removed', child(`
  const f = () => console.log('not reached');
  process.on('SIGINT', f);
  process.off('SIGINT', f);
  process.kill(process.pid, 'SIGINT');
  setTimeout(() => console.log('not reached'), 10000);
`));
console.log('listener alone does not keep alive', child(`process.on('SIGINT', () => {}); console.log('done');`));

for (const [pid, sig] of [[2 ** 30, 'SIGTERM'], [process.pid, 'SIGNOPE'], [process.pid, 0]]) {
  try {
    console.log('kill', pid === process.pid ? 'self' : 'other', sig, process.kill(pid, sig));
  } catch (err) {
    console.log('kill', sig, err.name, err.code, err.message, err.errno, err.syscall);
  }
}
