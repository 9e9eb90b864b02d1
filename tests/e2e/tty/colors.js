// Colour depth from the environment (FORCE_COLOR, NO_COLOR, TERM, CI...), isatty, and the standard
// streams when they are pipes.
const tty = require('tty');
const { Readable, Writable } = require('stream');

const depth = (env) => tty.WriteStream.prototype.getColorDepth.call(null, env);
const cases = [
  {},
  { FORCE_COLOR: '' }, { FORCE_COLOR: '0' }, { FORCE_COLOR: '2' }, { FORCE_COLOR: '3' }, { FORCE_COLOR: 'true' },
  { NO_COLOR: '1', TERM: 'xterm-256color' }, { NODE_DISABLE_COLORS: '1' }, { TERM: 'dumb', COLORTERM: 'truecolor' },
  { TERM: 'xterm-256color' }, { TERM: 'xterm' }, { TERM: 'screen' }, { TERM: 'linux' }, { TERM: 'vt100' },
  { TERM: 'xterm-kitty' }, { TERM: 'mosh' }, { TERM: 'terminator' }, { TERM: 'xterm-truecolor' }, { TERM: 'weird' }, { TERM: 'weird', COLORTERM: 'yes' },
  { COLORTERM: 'truecolor' }, { COLORTERM: '24bit' }, { TMUX: '1' },
  { CI: 'true' }, { CI: 'true', GITHUB_ACTIONS: 'true' }, { CI: '1', CI_NAME: 'codeship' },
  { TEAMCITY_VERSION: '9.1.0' }, { TEAMCITY_VERSION: '8.0' },
  { TERM_PROGRAM: 'iTerm.app', TERM_PROGRAM_VERSION: '3.4' }, { TERM_PROGRAM: 'iTerm.app' },
  { TERM_PROGRAM: 'Apple_Terminal' },
];
for (const env of cases) console.log(JSON.stringify(env), depth(env));
const hasColors = tty.WriteStream.prototype.hasColors;
console.log('hasColors:', hasColors.call({ getColorDepth: depth }, { TERM: 'xterm-256color' }),
            hasColors.call({ getColorDepth: depth }, 256, { TERM: 'xterm-256color' }),
            hasColors.call({ getColorDepth: depth }, 257, { TERM: 'xterm-256color' }),
            hasColors.call({ getColorDepth: depth }, { NO_COLOR: '' }));
console.log('isatty:', tty.isatty(0), tty.isatty(1), tty.isatty(-1), tty.isatty(1.5), tty.isatty('1'), tty.isatty(99));
for (const name of ['stdin', 'stdout', 'stderr']) {
  const s = process[name];
  console.log(name, s.isTTY, s.fd, s.columns, s instanceof (name === 'stdin' ? Readable : Writable));
}
for (const count of [1, 'x']) {
  try {
    hasColors.call({ getColorDepth: depth }, count);
  } catch (e) {
    console.log(e.code, e.message);
  }
}
