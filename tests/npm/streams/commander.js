const { Command } = require('commander');
const program = new Command();
program.name('tool').version('1.2.3').option('-d, --debug', 'debug').option('-n, --num <n>', 'number', parseInt)
  .argument('<file>').action((file, opts) => console.log('file', file, JSON.stringify(opts)));
program.parse(['node', 'tool', '-d', '-n', '5', 'x.txt']);
const p2 = new Command();
p2.exitOverride().configureOutput({ writeOut: (s) => console.log('OUT', s.trim().split('\n')[0]), writeErr: (s) => console.log('ERR', s.trim()) });
try { p2.option('-x').parse(['node', 't', '--bad']); } catch (e) { console.log('code', e.code); }
console.log(program.helpInformation().split('\n')[0]);
