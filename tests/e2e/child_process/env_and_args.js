// Environment values are passed as strings (undefined ones are left out); null or undefined arguments
// stand for none and keep the options that follow.
const cp = require('child_process');
const env = { PATH: process.env.PATH, PORT: 3000, FLAG: true, NOTHING: null, GONE: undefined };
console.log(cp.execFileSync('sh', ['-c', 'echo "$PORT $FLAG $NOTHING [${GONE-unset}]"'], { env }).toString().trim());
console.log(cp.execFileSync('pwd', undefined, { cwd: '/' }).toString().trim());
console.log(cp.execFileSync('pwd', null, { cwd: '/' }).toString().trim());
console.log(cp.spawnSync('pwd', undefined, { cwd: '/', encoding: 'utf8' }).stdout.trim());
cp.execFile('sh', ['-c', 'echo $PORT'], { env }, (err, out) => console.log('execFile', err, out.trim()));
