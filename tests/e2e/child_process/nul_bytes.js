// A string with a NUL would reach the system cut short (another file, a shorter argument): each place a
// string goes to the child refuses it.
const cp = require('child_process');
const show = (f) => {
  try {
    console.log('ran', String(f()).trim());
  } catch (e) {
    console.log(e.code, e.message);
  }
};
show(() => cp.execFileSync('printf', ['%s|', 'secret\0.txt']));
show(() => cp.execFileSync('print\0f', ['x']));
show(() => cp.execSync('echo a\0b'));
show(() => cp.execFileSync('pwd', [], { cwd: '/tmp\0x' }));
show(() => cp.execFileSync('printenv', ['A'], { env: { A: 'x\0y' } }));
show(() => cp.spawnSync('printf', ['%s', 'a\0b']));
show(() => cp.execFile('printf', ['a\0b'], () => {}));
show(() => cp.exec('echo a\0b', () => {}));
