// Without input, spawnSync's child reads the parent's standard input; execFile's child gets an empty one.
const { spawnSync, execFile } = require('child_process');

const r = spawnSync('head', ['-n', '1'], { encoding: 'utf8' });
console.log('spawnSync read', JSON.stringify(r.stdout));
execFile('cat', (err, out) => console.log('execFile read', err, JSON.stringify(out)));
