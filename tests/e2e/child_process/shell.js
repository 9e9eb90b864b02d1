// Only exec, execSync and the shell option run a command line through the shell; everything else passes
// each argument to the program untouched.
const { execFileSync, execSync, spawnSync, execFile, exec } = require('child_process');

const tricky = ['$HOME', '; echo injected', '`id`', "it's", 'a b', '*'];
console.log(execFileSync('printf', ['[%s]', ...tricky], { encoding: 'utf8' }));
console.log(spawnSync('printf', ['[%s]', ...tricky], { encoding: 'utf8' }).stdout);
console.log(spawnSync('printf', ['[%s]', 'a', 'b'], { shell: true, encoding: 'utf8' }).stdout);
console.log(execSync('printf "[%s]" one "two three"; echo " ran"', { encoding: 'utf8' }));
console.log(spawnSync('echo $((2+3))', { shell: '/bin/sh', encoding: 'utf8' }).stdout);
// A command line given to execFile names one program: with no such program it fails to start.
console.log(spawnSync('echo hello', { encoding: 'utf8' }).error.code);
execFile('echo hi; echo injected', (err) => console.log('execFile', err.code));
exec('echo hi; echo second', (err, out) => console.log('exec', JSON.stringify(out)));
