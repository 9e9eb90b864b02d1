// The timeout option ends a child that runs too long, with killSignal or SIGTERM.
const { spawnSync, execSync, exec } = require('child_process');

const started = Date.now();
const r = spawnSync('sh', ['-c', 'echo started; exec sleep 10'], { timeout: 200, encoding: 'utf8' });
console.log('spawnSync', r.status, r.signal, JSON.stringify(r.stdout), r.error.code, r.error.message);
try {
  execSync('exec sleep 10', { timeout: 100, killSignal: 'SIGKILL' });
} catch (e) {
  console.log('execSync', e.code, e.status, e.signal);
}
console.log('fast child untouched', execSync('echo fast', { timeout: 5000, encoding: 'utf8' }).trim());
exec('exec sleep 10', { timeout: 100, killSignal: 9 }, (err) => {
  console.log('exec', err.code, err.signal, err.killed, JSON.stringify(err.message));
  console.log('well under the sleeps', Date.now() - started < 5000);
});
