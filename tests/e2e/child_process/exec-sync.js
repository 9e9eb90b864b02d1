// execSync and execFileSync: output, failures with "Command failed", and standard error forwarding.
const { execSync, execFileSync } = require('child_process');

console.log(JSON.stringify(execSync('echo "$0" | grep -c sh; printf "%s" a')));
console.log(execSync('echo one two', { encoding: 'utf8' }));
console.log(execFileSync('printf', ['%s-%s', 'a b', '$HOME'], { encoding: 'utf8' }));
console.log(execFileSync('cat', { input: 'options in second place', encoding: 'utf8' }));
try {
  execSync('echo to-stderr >&2; echo partial; exit 3');
} catch (e) {
  console.log(e.status, e.signal, JSON.stringify(e.message), String(e.stdout), String(e.stderr), e.output.length, e.pid > 0);
}
try {
  execSync('echo quiet >&2; exit 4', { stdio: 'pipe' });
} catch (e) {
  console.log(e.status, JSON.stringify(e.message));
}
try {
  execFileSync('sh', ['-c', 'exit 5']);
} catch (e) {
  console.log(e.status, JSON.stringify(e.message));
}
try {
  execFileSync('zelk-no-such-program');
} catch (e) {
  console.log(e.code, e.message);
}
console.log(String(execSync('echo inherited; echo inherited-err >&2', { stdio: 'inherit' })));
