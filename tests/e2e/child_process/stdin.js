// Without input, spawnSync's child reads an empty standard input unless stdio is 'inherit'; execFile's child
// reads a pipe that the parent writes and ends.
const { spawnSync, execFile } = require('child_process');

const r = spawnSync('head', ['-n', '1'], { encoding: 'utf8' });
console.log('spawnSync read', JSON.stringify(r.stdout));
const inherited = spawnSync('head', ['-n', '1'], { encoding: 'utf8', stdio: ['inherit', 'pipe', 'pipe'] });
console.log('spawnSync inherit', JSON.stringify(inherited.stdout));
execFile('cat', (err, out) => console.log('execFile read', err, JSON.stringify(out))).stdin.end('piped\n');
