// A yargs command-line program: its help layout measures text with string-width (Intl.Segmenter).
const yargs = require('yargs/yargs');
const { hideBin } = require('yargs/helpers');
const argv = yargs(hideBin(process.argv))
  .scriptName('greet')
  .usage('$0 <name> [options]')
  .command('hello <name>', 'say hello to someone', (y) => y.positional('name', { type: 'string', describe: 'who to greet' }),
    (a) => console.log(`Hello, ${a.name}${a.loud ? '!' : '.'} x${a.times}`))
  .option('loud', { alias: 'l', type: 'boolean', describe: 'shout the greeting' })
  .option('times', { alias: 't', type: 'number', default: 1, describe: 'how many times' })
  .demandCommand(1)
  .strict()
  .wrap(72)
  .help()
  .parse();
