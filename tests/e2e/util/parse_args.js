// util.parseArgs over a table of command lines.
const { parseArgs } = require('util');

const options = {
  name: { type: 'string', short: 'n' },
  verbose: { type: 'boolean', short: 'v' },
  tag: { type: 'string', multiple: true, short: 't' },
  level: { type: 'string', default: 'info' },
};
const cases = [
  ['short group, non-strict', { args: ['-abc'], strict: false }],
  ['short group, strict', { args: ['-abc'] }],
  ['last value wins', { args: ['--name=x', '--name', 'y'], options }],
  ['multiple', { args: ['--tag=x', '--tag', 'y', '-tz'], options }],
  ['short letters', { args: ['-vn', 'bob'], options }],
  ['short with attached value', { args: ['-nbob', '-v'], options }],
  ['boolean ignores inline value', { args: ['--verbose=no'], options }],
  ['default replaced', { args: ['--level', 'debug'], options }],
  ['positionals allowed', { args: ['a', '--verbose', 'b'], options, allowPositionals: true }],
  ['positional not allowed', { args: ['a'], options }],
  ['double dash', { args: ['--verbose', '--', '--name', '-v'], options, allowPositionals: true }],
  ['missing value', { args: ['--name'], options }],
  ['missing short value', { args: ['-n'], options }],
  ['unknown long option', { args: ['--color'], options }],
  ['unknown, non-strict', { args: ['--color=red', '--fast', 'file'], strict: false }],
  ['lone dash is positional', { args: ['-'], allowPositionals: true }],
];
for (const [label, config] of cases) {
  try {
    const { values, positionals } = parseArgs(config);
    console.log(`${label}: ${JSON.stringify(values)} ${JSON.stringify(positionals)} ${Object.getPrototypeOf(values)}`);
  } catch (err) {
    console.log(`${label}: ${err.name} ${err.code} ${err.message}`);
  }
}
