'use strict';
// Synchronous children with stdio 'ignore': the ignored streams are null in the result and nothing reaches
// the parent's own output.
const cp = require('child_process');

const script = 'echo out; echo err >&2';
const all = cp.spawnSync('sh', ['-c', script], { stdio: 'ignore' });
console.log('spawnSync all', all.status, all.stdout, all.stderr, all.output);
const some = cp.spawnSync('sh', ['-c', script], { stdio: ['ignore', 'pipe', 'ignore'], encoding: 'utf8' });
console.log('spawnSync some', JSON.stringify(some.stdout), some.stderr);
console.log('execFileSync', cp.execFileSync('sh', ['-c', script], { stdio: 'ignore' }));
console.log('execSync', JSON.stringify(cp.execSync(script, { stdio: ['ignore', 'pipe', 'ignore'], encoding: 'utf8' })));
