const yargs = require('yargs/yargs');
const argv = yargs(['serve', '--port', '8080', '-v', 'extra']).command('serve', 'start').option('port', { type: 'number' })
  .option('v', { type: 'boolean' }).parse();
console.log(JSON.stringify({ _: argv._, port: argv.port, v: argv.v }));
