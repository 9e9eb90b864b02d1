// Ending the program while asynchronous children still run does not wait for them.
const { exec, execFile } = require('child_process');

const started = Date.now();
exec('sleep 3', () => console.log('never called'));
execFile('sleep', ['3'], { input: 'x'.repeat(1 << 20) }, () => console.log('never called'));
setTimeout(() => {
  console.log('exiting');
  process.on('exit', () => console.log('quick', Date.now() - started < 2000));
  process.exit(0);
}, 50);
