'use strict';
// Terminals: isatty, the input side (raw mode) and the output side (size, colour depth, cursor control).
// Both are streams over the descriptor; process.stdin/stdout/stderr use them when a terminal is attached.

const { op_isatty, op_tty_size, op_tty_set_raw } = internal.ops;
const { codeError, invalidArgType } = internal.errors;

const COLORS_2 = 1;
const COLORS_16 = 4;
const COLORS_256 = 8;
const COLORS_16m = 24;

const TERM_ENVS = {
  eterm: COLORS_16,
  cons25: COLORS_16,
  console: COLORS_16,
  cygwin: COLORS_16,
  dtterm: COLORS_16,
  gnome: COLORS_16,
  hurd: COLORS_16,
  jfbterm: COLORS_16,
  konsole: COLORS_16,
  kterm: COLORS_16,
  mlterm: COLORS_16,
  mosh: COLORS_16m,
  putty: COLORS_16,
  st: COLORS_16,
  'rxvt-unicode-24bit': COLORS_16m,
  terminator: COLORS_16m,
};

const TERM_ENVS_REG_EXP = [/ansi/, /color/, /linux/, /^con[0-9]*x[0-9]/, /^rxvt/, /^screen/, /^xterm/, /^vt100/];

const CI_ENVS = ['APPVEYOR', 'BUILDKITE', 'CIRCLECI', 'DRONE', 'GITHUB_ACTIONS', 'GITLAB_CI', 'TRAVIS'];

function isatty(fd) {
  return Number.isInteger(fd) && fd >= 0 && fd <= 2147483647 && op_isatty(fd);
}

// The colour depth that the environment asks for, the way Node reads it.
function getColorDepth(env = process.env) {
  if (env.FORCE_COLOR !== undefined) {
    switch (env.FORCE_COLOR) {
      case '':
      case '1':
      case 'true':
        return COLORS_16;
      case '2':
        return COLORS_256;
      case '3':
        return COLORS_16m;
      default:
        return COLORS_2;
    }
  }
  if (env.NODE_DISABLE_COLORS !== undefined || env.NO_COLOR !== undefined || env.TERM === 'dumb') return COLORS_2;
  if (env.TMUX) return COLORS_256;
  if (env.CI) {
    if (CI_ENVS.some((name) => name in env) || env.CI_NAME === 'codeship') return COLORS_256;
    return COLORS_2;
  }
  if ('TEAMCITY_VERSION' in env) {
    return /^(9\.(0*[1-9]\d*)\.|\d{2,}\.)/.test(env.TEAMCITY_VERSION) ? COLORS_16 : COLORS_2;
  }
  switch (env.TERM_PROGRAM) {
    case 'iTerm.app':
      if (!env.TERM_PROGRAM_VERSION || /^[0-2]\./.test(env.TERM_PROGRAM_VERSION)) return COLORS_256;
      return COLORS_16m;
    case 'HyperTerm':
    case 'MacTerm':
      return COLORS_16m;
    case 'Apple_Terminal':
      return COLORS_256;
    default:
  }
  if (env.COLORTERM === 'truecolor' || env.COLORTERM === '24bit') return COLORS_16m;
  if (env.TERM) {
    if (/^xterm-256/.test(env.TERM)) return COLORS_256;
    const termEnv = env.TERM.toLowerCase();
    if (TERM_ENVS[termEnv]) return TERM_ENVS[termEnv];
    if (TERM_ENVS_REG_EXP.some((term) => term.test(termEnv))) return COLORS_16;
  }
  if (env.COLORTERM) return COLORS_16;
  return COLORS_2;
}

function hasColors(count, env) {
  if (env === undefined && (count === undefined || (typeof count === 'object' && count !== null))) {
    env = count;
    count = 16;
  } else if (!Number.isInteger(count) || count < 2) {
    if (typeof count !== 'number') throw invalidArgType('count', 'of type number', count);
    throw internal.errors.outOfRange('count', '>= 2 && <= 9007199254740991', count);
  }
  return count <= 2 ** getColorDepth.call(this, env);
}

function ttyError() {
  return codeError(Error, 'ERR_TTY_INIT_FAILED',
                   'TTY initialization failed: uv_tty_init returned EINVAL (invalid argument)');
}

let streamModule;
let stdio;
function lazyStdio() {
  if (!stdio) stdio = require('_stdio');
  return stdio;
}

function ReadStream(fd, options) {
  if (!(this instanceof ReadStream)) return new ReadStream(fd, options);
  if (!isatty(fd)) throw ttyError();
  lazyStdio().initReadStream(this, fd, options);
  this.isRaw = false;
  this.isTTY = true;
}

ReadStream.prototype.setRawMode = function setRawMode(flag) {
  flag = !!flag;
  op_tty_set_raw(this.fd, flag);
  this.isRaw = flag;
  return this;
};

function WriteStream(fd) {
  if (!(this instanceof WriteStream)) return new WriteStream(fd);
  if (!isatty(fd)) throw ttyError();
  lazyStdio().initWriteStream(this, fd);
  this._type = 'tty';
  this.isTTY = true;
  const size = op_tty_size(fd);
  if (size) {
    this.columns = size[0];
    this.rows = size[1];
  }
}

WriteStream.prototype.isColorSupported = undefined;
WriteStream.prototype.getColorDepth = getColorDepth;
WriteStream.prototype.hasColors = hasColors;

WriteStream.prototype._refreshSize = function _refreshSize() {
  const oldCols = this.columns;
  const oldRows = this.rows;
  const size = op_tty_size(this.fd);
  if (!size) return;
  if (oldCols !== size[0] || oldRows !== size[1]) {
    this.columns = size[0];
    this.rows = size[1];
    this.emit('resize');
  }
};

WriteStream.prototype.getWindowSize = function getWindowSize() {
  return [this.columns, this.rows];
};

WriteStream.prototype.cursorTo = function cursorTo(x, y, cb) {
  return require('readline').cursorTo(this, x, y, cb);
};
WriteStream.prototype.moveCursor = function moveCursor(dx, dy, cb) {
  return require('readline').moveCursor(this, dx, dy, cb);
};
WriteStream.prototype.clearLine = function clearLine(dir, cb) {
  return require('readline').clearLine(this, dir, cb);
};
WriteStream.prototype.clearScreenDown = function clearScreenDown(cb) {
  return require('readline').clearScreenDown(this, cb);
};

// The prototypes chain to the stream classes once the module body has run (the stream module is loaded
// here, not by the runtime's start-up).
streamModule = require('stream');
Object.setPrototypeOf(ReadStream.prototype, lazyStdio().FdReadable.prototype);
Object.setPrototypeOf(ReadStream, lazyStdio().FdReadable);
Object.setPrototypeOf(WriteStream.prototype, lazyStdio().FdWritable.prototype);
Object.setPrototypeOf(WriteStream, lazyStdio().FdWritable);
void streamModule;

module.exports = { isatty, ReadStream, WriteStream };
