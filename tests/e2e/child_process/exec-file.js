// execFile and exec: callbacks, the child's "exit" event, failures, missing programs and promisified forms.
const { execFile, exec } = require('child_process');
const { promisify } = require('util');

function watch(label, child) {
  console.log(label, 'child', typeof child.pid, typeof child.kill, typeof child.on);
  child.on('exit', (code, signal) => console.log(label, 'exit', code, signal));
}

const steps = [
  () => watch('ok', execFile('sh', ['-c', 'echo out; echo err >&2'], (err, stdout, stderr) => {
    console.log('ok callback', err, JSON.stringify(stdout), JSON.stringify(stderr));
  })),
  () => watch('status 2', execFile('sh', ['-c', 'echo bad >&2; exit 2'], (err, stdout, stderr) => {
    console.log('status 2 callback', err instanceof Error, err.code, err.killed, err.signal, err.cmd);
    console.log(JSON.stringify(err.message), JSON.stringify(stdout), JSON.stringify(stderr));
  })),
  () => watch('silent failure', execFile('false', (err) => console.log('silent failure', JSON.stringify(err.message)))),
  () => watch('missing', execFile('zelk-no-such-program', ['x'], (err, stdout, stderr) => {
    console.log('missing callback', err.code, err.syscall, err.path, JSON.stringify(stdout), JSON.stringify(stderr));
  })),
  () => watch('options as args', execFile('pwd', { cwd: '/' }, (err, stdout) => console.log('cwd', JSON.stringify(stdout)))),
  () => watch('buffer', execFile('printf', ['hi'], { encoding: 'buffer' }, (err, stdout) => console.log('buffer', stdout))),
  () => watch('exec', exec('echo "a   b" | tr a-z A-Z', (err, stdout) => console.log('exec', JSON.stringify(stdout)))),
  () => watch('exec failure', exec('exit 6', (err) => console.log('exec failure', err.code, JSON.stringify(err.message)))),
  () => watch('signal', exec('kill -TERM $$', (err) => console.log('signal callback', err.code, err.signal, err.killed))),
  async () => {
    console.log('promisified execFile', await promisify(execFile)('echo', ['p']));
    console.log('promisified exec', await promisify(exec)('echo q >&2'));
    await promisify(exec)('exit 9').catch((e) => console.log('promisified rejects', e.code, e.stdout, e.stderr));
  },
  () => {
    try {
      execFile(42, () => console.log('never called'));
    } catch (err) {
      console.log('bad file', err.code);
    }
  },
];

// One child at a time so the lines come in a fixed order.
(async () => {
  for (const step of steps) {
    await step();
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
})();
