'use strict';
// The line reader behind "readline" and "readline/promises": an Interface over any readable. Without a
// terminal it splits the decoded input into lines (\n, \r\n or a lone \r). On a terminal it reads keys
// (emitKeypressEvents), keeps the line being edited with its cursor, redraws it with cursor-control
// sequences, and keeps a history and tab completion, as Node's interface does.

const EventEmitter = require('events');
const { StringDecoder } = require('string_decoder');
const { codeError, invalidArgValue, validateFunction } = internal.errors;

const kEscape = '\x1b';
const kHistorySize = 30;
const kMaxLengthOfKillRing = 32;
const kMincrlfDelay = 100;
const lineEnding = /\r?\n|\r(?!\n)/g;

let utilModule;
function util() {
  if (!utilModule) utilModule = require('util');
  return utilModule;
}

function CSI(strings, ...args) {
  let ret = `${kEscape}[`;
  for (let n = 0; n < strings.length; n++) {
    ret += strings[n];
    if (n < args.length) ret += args[n];
  }
  return ret;
}
CSI.kEscape = kEscape;
CSI.kClearToLineBeginning = CSI`1K`;
CSI.kClearToLineEnd = CSI`0K`;
CSI.kClearLine = CSI`2K`;
CSI.kClearScreenDown = CSI`0J`;

// ---- cursor control on any writable ----

function callLater(callback) {
  if (typeof callback === 'function') process.nextTick(callback, null);
}

function cursorTo(stream, x, y, callback) {
  if (callback !== undefined) validateFunction(callback, 'callback');
  if (typeof y === 'function') {
    callback = y;
    y = undefined;
  }
  if (Number.isNaN(x)) throw invalidArgValue('x', x);
  if (Number.isNaN(y)) throw invalidArgValue('y', y);
  if (stream == null || (typeof x !== 'number' && typeof y !== 'number')) {
    callLater(callback);
    return true;
  }
  if (typeof x !== 'number') throw codeError(TypeError, 'ERR_INVALID_CURSOR_POS', 'Cannot set cursor row without setting its column');
  const data = typeof y !== 'number' ? CSI`${x + 1}G` : CSI`${y + 1};${x + 1}H`;
  return stream.write(data, callback);
}

function moveCursor(stream, dx, dy, callback) {
  if (callback !== undefined) validateFunction(callback, 'callback');
  if (stream == null || !(dx || dy)) {
    callLater(callback);
    return true;
  }
  let data = '';
  if (dx < 0) data += CSI`${-dx}D`;
  else if (dx > 0) data += CSI`${dx}C`;
  if (dy < 0) data += CSI`${-dy}A`;
  else if (dy > 0) data += CSI`${dy}B`;
  return stream.write(data, callback);
}

function clearLine(stream, dir, callback) {
  if (callback !== undefined) validateFunction(callback, 'callback');
  if (stream === null || stream === undefined) {
    callLater(callback);
    return true;
  }
  const type = dir < 0 ? CSI.kClearToLineBeginning : dir > 0 ? CSI.kClearToLineEnd : CSI.kClearLine;
  return stream.write(type, callback);
}

function clearScreenDown(stream, callback) {
  if (callback !== undefined) validateFunction(callback, 'callback');
  if (stream === null || stream === undefined) {
    callLater(callback);
    return true;
  }
  return stream.write(CSI.kClearScreenDown, callback);
}

// ---- keys ----

function charLengthLeft(str, i) {
  if (i <= 0) return 0;
  if ((i > 1 && str.codePointAt(i - 2) >= 0x10000) || str.codePointAt(i - 1) >= 0x10000) return 2;
  return 1;
}

function charLengthAt(str, i) {
  if (str.length <= i) return 1;
  return str.codePointAt(i) >= 0x10000 ? 2 : 1;
}

const kFunctionKeys = {
  // xterm/gnome ESC O letter and ESC [ letter
  OP: 'f1', OQ: 'f2', OR: 'f3', OS: 'f4',
  '[11~': 'f1', '[12~': 'f2', '[13~': 'f3', '[14~': 'f4',
  '[[A': 'f1', '[[B': 'f2', '[[C': 'f3', '[[D': 'f4', '[[E': 'f5',
  '[15~': 'f5', '[17~': 'f6', '[18~': 'f7', '[19~': 'f8', '[20~': 'f9', '[21~': 'f10', '[23~': 'f11', '[24~': 'f12',
  '[A': 'up', '[B': 'down', '[C': 'right', '[D': 'left', '[E': 'clear', '[F': 'end', '[H': 'home',
  OA: 'up', OB: 'down', OC: 'right', OD: 'left', OE: 'clear', OF: 'end', OH: 'home',
  '[1~': 'home', '[2~': 'insert', '[3~': 'delete', '[4~': 'end', '[5~': 'pageup', '[6~': 'pagedown',
  '[[5~': 'pageup', '[[6~': 'pagedown', '[7~': 'home', '[8~': 'end',
  '[a': 'up', '[b': 'down', '[c': 'right', '[d': 'left', '[e': 'clear',
  '[2$': 'insert', '[3$': 'delete', '[5$': 'pageup', '[6$': 'pagedown', '[7$': 'home', '[8$': 'end',
  Oa: 'up', Ob: 'down', Oc: 'right', Od: 'left', Oe: 'clear',
  '[2^': 'insert', '[3^': 'delete', '[5^': 'pageup', '[6^': 'pagedown', '[7^': 'home', '[8^': 'end',
  '[Z': 'tab',
};
const kShiftCodes = new Set(['[a', '[b', '[c', '[d', '[e', '[2$', '[3$', '[5$', '[6$', '[7$', '[8$', '[Z']);
const kCtrlCodes = new Set(['Oa', 'Ob', 'Oc', 'Od', 'Oe', '[2^', '[3^', '[5^', '[6^', '[7^', '[8^']);

// Splits decoded input into keys: one per character, one per escape sequence. Yields [sequence, key].
function parseKeys(s, out) {
  let i = 0;
  while (i < s.length) {
    const start = i;
    let ch = s[i++];
    if (ch >= '\ud800' && ch <= '\udbff' && i < s.length) ch += s[i++];
    const key = { sequence: null, name: undefined, ctrl: false, meta: false, shift: false };
    let escaped = false;
    if (ch === kEscape) {
      escaped = true;
      if (i < s.length) {
        ch = s[i++];
        if (ch === kEscape && i < s.length && (s[i] === '[' || s[i] === 'O')) {
          // ESC ESC [ ...: meta with a function key
          ch = s[i++];
        }
      } else {
        ch = '';
      }
    }
    if (escaped && (ch === 'O' || ch === '[')) {
      // An escape sequence: ESC [ params letter-or-~, or ESC O letter.
      let code = ch;
      let modifier = 0;
      if (ch === 'O') {
        let c = s[i];
        if (c >= '0' && c <= '9') {
          modifier = Number(c) - 1;
          i++;
          c = s[i];
        }
        if (c !== undefined) {
          code += c;
          i++;
        }
      } else {
        if (s[i] === '[') {
          code += '[';
          i++;
        }
        const seqStart = i;
        while (i < s.length && ((s[i] >= '0' && s[i] <= '9') || s[i] === ';')) i++;
        const params = s.slice(seqStart, i);
        const final = i < s.length ? s[i++] : '';
        const parts = params.split(';');
        if (parts.length > 1) {
          modifier = (Number(parts[1]) || 1) - 1;
          code += (parts[0] === '1' && final !== '~' ? '' : parts[0]) + final;
        } else {
          code += params + final;
        }
      }
      key.ctrl = !!(modifier & 4);
      key.meta = !!(modifier & 10);
      key.shift = !!(modifier & 1);
      key.code = code;
      key.name = kFunctionKeys[code] || 'undefined';
      if (key.name === 'undefined') key.name = undefined;
      if (kShiftCodes.has(code)) key.shift = true;
      if (kCtrlCodes.has(code)) key.ctrl = true;
      escaped = !!(modifier & 10) || escaped;
      key.sequence = s.slice(start, i);
      if (key.name !== undefined || key.sequence.length > 0) out.push([undefined, key]);
      continue;
    }
    if (ch === '\r') {
      key.name = 'return';
      key.meta = escaped;
    } else if (ch === '\n') {
      key.name = 'enter';
      key.meta = escaped;
    } else if (ch === '\t') {
      key.name = 'tab';
      key.meta = escaped;
    } else if (ch === '\b' || ch === '\x7f') {
      key.name = 'backspace';
      key.meta = escaped;
    } else if (ch === kEscape) {
      key.name = 'escape';
      key.meta = escaped;
    } else if (ch === ' ') {
      key.name = 'space';
      key.meta = escaped;
    } else if (!escaped && ch <= '\x1a' && ch !== '') {
      key.name = String.fromCharCode(ch.charCodeAt(0) + 'a'.charCodeAt(0) - 1);
      key.ctrl = true;
    } else if (/^[0-9A-Za-z]$/.test(ch)) {
      key.name = ch.toLowerCase();
      key.shift = /^[A-Z]$/.test(ch);
      key.meta = escaped;
    } else if (escaped) {
      key.name = ch.length ? undefined : 'escape';
      key.meta = true;
    }
    const seq = s.slice(start, i);
    key.sequence = seq;
    if (seq.length !== 0 && (key.name !== undefined || escaped)) out.push([escaped ? undefined : seq, key]);
    else if (seq.length !== 0) out.push([seq, key]);
  }
  return out;
}

const kKeypressDecoder = Symbol('keypress-decoder');
// The start of an escape sequence at the end of a read: ESC, ESC ESC, ESC [ with parameters so far, ESC O.
const kUnfinishedEscape = /\x1b(?:\x1b?(?:\[\[?[0-9;]*|O[0-9]?)?)$/;

// Makes the stream emit 'keypress' (string, key) for what it reads, once listeners want them.
function emitKeypressEvents(stream, iface = {}) {
  if (stream[kKeypressDecoder]) return;
  stream[kKeypressDecoder] = new StringDecoder('utf8');

  // An escape sequence cut between two reads is held back until the rest arrives; a lone escape key is
  // known once nothing follows for escapeCodeTimeout.
  let held = '';
  let heldTimer = null;
  const escapeCodeTimeout = iface.escapeCodeTimeout === undefined ? 500 : iface.escapeCodeTimeout;

  function emitKeys(string) {
    const keys = parseKeys(string, []);
    // Tab completes only as the last key of what arrived together: pasted text keeps its tabs.
    iface._sawKeyPress = keys.length === 1;
    iface.isCompletionEnabled = false;
    for (let i = 0; i < keys.length; i++) {
      if (i === keys.length - 1) iface.isCompletionEnabled = true;
      stream.emit('keypress', keys[i][0], keys[i][1]);
    }
  }

  function flushHeld() {
    heldTimer = null;
    const string = held;
    held = '';
    if (string) emitKeys(string);
  }

  function onData(input) {
    if (stream.listenerCount('keypress') > 0) {
      let string = stream[kKeypressDecoder].write(input);
      if (!string) return;
      if (heldTimer !== null) {
        clearTimeout(heldTimer);
        heldTimer = null;
      }
      string = held + string;
      held = '';
      const tail = kUnfinishedEscape.exec(string);
      if (tail !== null) {
        held = tail[0];
        string = string.slice(0, tail.index);
        heldTimer = setTimeout(flushHeld, escapeCodeTimeout);
      }
      if (string) emitKeys(string);
    } else {
      // Nobody's watching anyway
      stream.removeListener('data', onData);
      stream.on('newListener', onNewListener);
    }
  }

  function onNewListener(event) {
    if (event === 'keypress') {
      stream.on('data', onData);
      stream.removeListener('newListener', onNewListener);
    }
  }

  if (stream.listenerCount('keypress') > 0) stream.on('data', onData);
  else stream.on('newListener', onNewListener);
}

// ---- the interface ----

function commonPrefix(strings) {
  if (strings.length === 0) return '';
  if (strings.length === 1) return strings[0];
  const sorted = strings.slice().sort();
  const min = sorted[0];
  const max = sorted[sorted.length - 1];
  for (let i = 0; i < min.length; i++) {
    if (min[i] !== max[i]) return min.slice(0, i);
  }
  return min;
}

function validateHistorySize(historySize) {
  if (typeof historySize !== 'number') throw internal.errors.invalidArgType('historySize', 'of type number', historySize);
  if (Number.isNaN(historySize) || historySize < 0) throw internal.errors.outOfRange('historySize', '>= 0', historySize);
}

// Private state lives in non-enumerable own properties, so that the enumerable keys are Node's.
const kPrivate = ['_sawKeyPress', '_previousKey', '_prompt', '_oldPrompt', '_questionCallback', '_sawReturnAt',
  '_substringSearch', '_lineObjectStream', '_undoStack', '_redoStack', '_killRing', '_killRingCursor', '_yanking',
  '_decoder', '_line_buffer'];

function InterfaceConstructor(input, output, completer, terminal) {
  this.isCompletionEnabled = true;
  this.escapeCodeTimeout = 500;
  this.tabSize = 8;
  EventEmitter.call(this);
  for (const name of kPrivate) {
    Object.defineProperty(this, name, { value: undefined, writable: true, configurable: true, enumerable: false });
  }
  this._sawKeyPress = false;
  this._previousKey = null;

  let history;
  let historySize;
  let removeHistoryDuplicates = false;
  let crlfDelay;
  let prompt = '> ';
  let signal;

  if (input && input.input) {
    // An options object
    output = input.output;
    completer = input.completer;
    terminal = input.terminal;
    history = input.history;
    historySize = input.historySize;
    signal = input.signal;
    if (input.tabSize !== undefined) {
      if (!Number.isInteger(input.tabSize) || input.tabSize < 1) {
        throw internal.errors.outOfRange('tabSize', '>= 1 && <= 4294967295', input.tabSize);
      }
      this.tabSize = input.tabSize;
    }
    removeHistoryDuplicates = input.removeHistoryDuplicates;
    if (input.prompt !== undefined) prompt = input.prompt;
    if (input.escapeCodeTimeout !== undefined) {
      if (Number.isFinite(input.escapeCodeTimeout)) this.escapeCodeTimeout = input.escapeCodeTimeout;
      else throw invalidArgValue('input.escapeCodeTimeout', this.escapeCodeTimeout);
    }
    if (signal) {
      if (typeof signal !== 'object' || !('aborted' in signal)) {
        throw internal.errors.invalidArgType('options.signal', 'an instance of AbortSignal', signal);
      }
    }
    crlfDelay = input.crlfDelay;
    input = input.input;
  }

  if (completer !== undefined && typeof completer !== 'function') throw invalidArgValue('completer', completer);
  if (history === undefined) history = [];
  else if (!Array.isArray(history)) throw internal.errors.invalidArgType('history', 'an instance of Array', history);
  if (historySize === undefined) historySize = kHistorySize;
  validateHistorySize(historySize);

  // Backwards compat; check the isTTY prop of the output stream when `terminal` was not specified.
  if (terminal === undefined && !(output === null || output === undefined)) terminal = !!output.isTTY;

  const self = this;
  this.line = '';
  this.output = output;
  this.input = input;
  this.history = history;
  this.historySize = historySize;
  this.removeHistoryDuplicates = !!removeHistoryDuplicates;
  this.crlfDelay = crlfDelay ? Math.max(kMincrlfDelay, crlfDelay) : kMincrlfDelay;
  if (typeof completer === 'function') {
    this.completer = completer.length === 2 ?
      (v) => new Promise((resolve, reject) => completer(v, (err, result) => (err ? reject(err) : resolve(result)))) :
      completer;
  } else {
    this.completer = undefined;
  }
  this._prompt = prompt;
  this._oldPrompt = '';
  this._questionCallback = null;
  this._sawReturnAt = 0;
  this._substringSearch = null;
  this._lineObjectStream = undefined;
  this._undoStack = [];
  this._redoStack = [];
  this._killRing = [];
  this._killRingCursor = 0;
  this._yanking = false;
  this.terminal = !!terminal;

  function onerror(err) {
    self.emit('error', err);
  }
  function ondata(data) {
    self._normalWrite(data);
  }
  function onend() {
    if (typeof self._line_buffer === 'string' && self._line_buffer.length > 0) self.emit('line', self._line_buffer);
    self.close();
  }
  function ontermend() {
    if (typeof self.line === 'string' && self.line.length > 0) self.emit('line', self.line);
    self.close();
  }
  function onkeypress(s, key) {
    self._ttyWrite(s, key);
    if (key && key.sequence) {
      // A lone half of a surrogate pair: redraw once the whole character is there.
      const ch = key.sequence.codePointAt(0);
      if (ch >= 0xd800 && ch <= 0xdfff) self._refreshLine();
    }
  }
  function onresize() {
    self._refreshLine();
  }

  input.on('error', onerror);

  if (!this.terminal) {
    this._decoder = new StringDecoder('utf8');
    this._line_buffer = null;
    input.on('data', ondata);
    input.on('end', onend);
    this.once('close', () => {
      input.removeListener('data', ondata);
      input.removeListener('error', onerror);
      input.removeListener('end', onend);
    });
  } else {
    emitKeypressEvents(input, this);
    input.on('keypress', onkeypress);
    input.on('end', ontermend);
    this._setRawMode(true);
    this.terminal = true;
    this.cursor = 0;
    this.historyIndex = -1;
    if (output !== null && output !== undefined) output.on('resize', onresize);
    this.once('close', () => {
      input.removeListener('keypress', onkeypress);
      input.removeListener('error', onerror);
      input.removeListener('end', ontermend);
      if (output !== null && output !== undefined) output.removeListener('resize', onresize);
    });
  }

  if (signal) {
    const onAborted = () => self.close();
    if (signal.aborted) {
      process.nextTick(onAborted);
    } else {
      signal.addEventListener('abort', onAborted, { once: true });
      self.once('close', () => signal.removeEventListener('abort', onAborted));
    }
  }

  // Current line
  this.line = '';
  input.resume();
}
Object.setPrototypeOf(InterfaceConstructor.prototype, EventEmitter.prototype);
Object.setPrototypeOf(InterfaceConstructor, EventEmitter);

const proto = InterfaceConstructor.prototype;

Object.defineProperty(proto, 'columns', {
  configurable: true,
  enumerable: true,
  get() {
    if (this.output && this.output.columns) return this.output.columns;
    return Infinity;
  },
});

proto.setPrompt = function setPrompt(prompt) {
  this._prompt = prompt;
};

proto.getPrompt = function getPrompt() {
  return this._prompt;
};

proto._setRawMode = function _setRawMode(mode) {
  const wasInRawMode = this.input.isRaw;
  if (typeof this.input.setRawMode === 'function') this.input.setRawMode(mode);
  return wasInRawMode;
};

proto.prompt = function prompt(preserveCursor) {
  if (this.paused) this.resume();
  if (this.terminal && process.env.TERM !== 'dumb') {
    if (!preserveCursor) this.cursor = 0;
    this._refreshLine();
  } else {
    this._writeToOutput(this._prompt);
  }
};

proto._question = function _question(query, cb) {
  if (this.closed) throw codeError(Error, 'ERR_USE_AFTER_CLOSE', 'readline was closed');
  if (this._questionCallback) {
    this.prompt();
  } else {
    this._oldPrompt = this._prompt;
    this.setPrompt(query);
    this._questionCallback = cb;
    this.prompt();
  }
};

proto._questionCancel = function _questionCancel() {
  if (this._questionCallback) {
    this._questionCallback = null;
    this.setPrompt(this._oldPrompt);
    this.clearLine();
  }
};

proto._onLine = function _onLine(line) {
  if (this._questionCallback) {
    const cb = this._questionCallback;
    this._questionCallback = null;
    this.setPrompt(this._oldPrompt);
    cb(line);
  } else {
    this.emit('line', line);
  }
};

proto._writeToOutput = function _writeToOutput(stringToWrite) {
  if (typeof stringToWrite !== 'string') {
    throw internal.errors.invalidArgType('stringToWrite', 'of type string', stringToWrite);
  }
  if (this.output !== null && this.output !== undefined) this.output.write(stringToWrite);
};

proto._addHistory = function _addHistory() {
  if (this.line.length === 0) return '';
  if (this.historySize === 0) return this.line;
  if (this.line.trim().length === 0) return this.line;
  if (this.history.length === 0 || this.history[0] !== this.line) {
    if (this.removeHistoryDuplicates) {
      const dupIndex = this.history.indexOf(this.line);
      if (dupIndex !== -1) this.history.splice(dupIndex, 1);
    }
    this.history.unshift(this.line);
    if (this.history.length > this.historySize) this.history.pop();
  }
  this.historyIndex = -1;
  const line = this.history[0];
  this.emit('history', this.history);
  return line;
};

proto._refreshLine = function _refreshLine() {
  const line = this._prompt + this.line;
  const dispPos = this._getDisplayPos(line);
  const lineCols = dispPos.cols;
  const lineRows = dispPos.rows;
  const cursorPos = this.getCursorPos();
  const prevRows = this.prevRows || 0;
  if (prevRows > 0) moveCursor(this.output, 0, -prevRows);
  cursorTo(this.output, 0);
  clearScreenDown(this.output);
  this._writeToOutput(line);
  // Forces the terminal to wrap at the end of a full last row.
  if (lineCols === 0) this._writeToOutput(' ');
  cursorTo(this.output, cursorPos.cols);
  const diff = lineRows - cursorPos.rows;
  if (diff > 0) moveCursor(this.output, 0, -diff);
  this.prevRows = cursorPos.rows;
};

proto.close = function close() {
  if (this.closed) return;
  this.pause();
  if (this.terminal) this._setRawMode(false);
  this.closed = true;
  this.emit('close');
};

proto.pause = function pause() {
  if (this.paused) return undefined;
  this.input.pause();
  this.paused = true;
  this.emit('pause');
  return this;
};

proto.resume = function resume() {
  if (!this.paused) return undefined;
  this.input.resume();
  this.paused = false;
  this.emit('resume');
  return this;
};

proto.write = function write(d, key) {
  if (this.paused) this.resume();
  if (this.terminal) this._ttyWrite(d, key);
  else this._normalWrite(d);
};

proto._normalWrite = function _normalWrite(b) {
  if (b === undefined) return;
  let string = this._decoder.write(b);
  if (this._sawReturnAt && Date.now() - this._sawReturnAt <= this.crlfDelay) {
    if (string.codePointAt(0) === 10) string = string.slice(1);
    this._sawReturnAt = 0;
  }
  lineEnding.lastIndex = 0;
  let newPartContainsEnding = lineEnding.exec(string);
  if (newPartContainsEnding !== null) {
    if (this._line_buffer) {
      string = this._line_buffer + string;
      this._line_buffer = null;
      lineEnding.lastIndex = 0;
      newPartContainsEnding = lineEnding.exec(string);
    }
    this._sawReturnAt = string.endsWith('\r') ? Date.now() : 0;
    const indexes = [0, newPartContainsEnding.index, lineEnding.lastIndex];
    let nextMatch;
    while ((nextMatch = lineEnding.exec(string)) !== null) indexes.push(nextMatch.index, lineEnding.lastIndex);
    const lastIndex = indexes.length - 1;
    // Either '' or the unfinished start of the next line.
    this._line_buffer = string.slice(indexes[lastIndex]);
    for (let i = 1; i < lastIndex; i += 2) {
      this._onLine(string.slice(indexes[i - 1], indexes[i]));
    }
  } else if (string) {
    if (this._line_buffer) this._line_buffer += string;
    else this._line_buffer = string;
  }
};

proto._insertString = function _insertString(c) {
  this._beforeEdit(this.line, this.cursor);
  if (!this.isCompletionEnabled && this.cursor >= this.line.length) {
    // Pasted text (not the last key of its chunk) is written as it comes, without redrawing at a wrap.
    this.line += c;
    this.cursor += c.length;
    this._writeToOutput(c);
    return;
  }
  if (this.cursor < this.line.length) {
    const beg = this.line.slice(0, this.cursor);
    const end = this.line.slice(this.cursor, this.line.length);
    this.line = beg + c + end;
    this.cursor += c.length;
    this._refreshLine();
  } else {
    const oldPos = this.getCursorPos();
    this.line += c;
    this.cursor += c.length;
    const newPos = this.getCursorPos();
    if (oldPos.rows < newPos.rows) this._refreshLine();
    else this._writeToOutput(c);
  }
};

proto._tabComplete = async function _tabComplete(lastKeypressWasTab) {
  this.pause();
  const string = this.line.slice(0, this.cursor);
  let value;
  try {
    value = await this.completer(string);
  } catch (err) {
    this._writeToOutput(`Tab completion error: ${util().inspect(err)}`);
    return;
  } finally {
    this.resume();
  }
  this._tabCompleter(lastKeypressWasTab, value);
};

proto._tabCompleter = function _tabCompleter(lastKeypressWasTab, result) {
  if (!result) return;
  const completions = result[0];
  const completeOn = result[1] === undefined ? '' : String(result[1]);
  if (!completions || completions.length === 0) return;
  // If there is a common prefix to all matches, then apply that portion.
  const prefix = commonPrefix(completions.filter((e) => e !== ''));
  if (prefix.startsWith(completeOn) && prefix.length > completeOn.length) {
    this._insertString(prefix.slice(completeOn.length));
    return;
  } else if (!completeOn.startsWith(prefix)) {
    this.line = this.line.slice(0, this.cursor - completeOn.length) + prefix + this.line.slice(this.cursor);
    this.cursor = this.cursor - completeOn.length + prefix.length;
    this._refreshLine();
    return;
  }
  if (!lastKeypressWasTab) return;
  this._beforeEdit(this.line, this.cursor);
  // Show the completions in columns.
  const widths = completions.map((e) => util().getStringWidth(e));
  const width = Math.max(...widths) + 2;
  let maxColumns = Math.floor(this.columns / width) || 1;
  if (maxColumns === Infinity) maxColumns = 1;
  let output = '\r\n';
  let lineIndex = 0;
  let whitespace = 0;
  for (let i = 0; i < completions.length; i++) {
    const completion = completions[i];
    if (completion === '' || lineIndex === maxColumns) {
      output += '\r\n';
      lineIndex = 0;
      whitespace = 0;
    } else {
      output += ' '.repeat(whitespace);
    }
    if (completion !== '') {
      output += completion;
      whitespace = width - widths[i];
      lineIndex++;
    } else {
      output += '\r\n';
    }
  }
  if (lineIndex !== 0) output += '\r\n\r\n';
  this._writeToOutput(output);
  this._refreshLine();
};

proto._wordLeft = function _wordLeft() {
  if (this.cursor > 0) {
    const leading = this.line.slice(0, this.cursor);
    const reversed = Array.from(leading).reverse().join('');
    const match = /^\s*(?:[^\w\s]+|\w+)?/.exec(reversed);
    this._moveCursor(-match[0].length);
  }
};

proto._wordRight = function _wordRight() {
  if (this.cursor < this.line.length) {
    const trailing = this.line.slice(this.cursor);
    const match = /^(?:\s+|[^\w\s]+|\w+)\s*/.exec(trailing);
    this._moveCursor(match[0].length);
  }
};

proto._deleteLeft = function _deleteLeft() {
  if (this.cursor > 0 && this.line.length > 0) {
    this._beforeEdit(this.line, this.cursor);
    const charSize = charLengthLeft(this.line, this.cursor);
    this.line = this.line.slice(0, this.cursor - charSize) + this.line.slice(this.cursor, this.line.length);
    this.cursor -= charSize;
    this._refreshLine();
  }
};

proto._deleteRight = function _deleteRight() {
  if (this.cursor < this.line.length) {
    this._beforeEdit(this.line, this.cursor);
    const charSize = charLengthAt(this.line, this.cursor);
    this.line = this.line.slice(0, this.cursor) + this.line.slice(this.cursor + charSize, this.line.length);
    this._refreshLine();
  }
};

proto._deleteWordLeft = function _deleteWordLeft() {
  if (this.cursor > 0) {
    this._beforeEdit(this.line, this.cursor);
    let leading = this.line.slice(0, this.cursor);
    const reversed = Array.from(leading).reverse().join('');
    const match = /^\s*(?:[^\w\s]+|\w+)?/.exec(reversed);
    leading = leading.slice(0, leading.length - match[0].length);
    this.line = leading + this.line.slice(this.cursor, this.line.length);
    this.cursor = leading.length;
    this._refreshLine();
  }
};

proto._deleteWordRight = function _deleteWordRight() {
  if (this.cursor < this.line.length) {
    this._beforeEdit(this.line, this.cursor);
    const trailing = this.line.slice(this.cursor);
    const match = /^(?:\s+|\W+|\w+)\s*/.exec(trailing);
    this.line = this.line.slice(0, this.cursor) + trailing.slice(match[0].length);
    this._refreshLine();
  }
};

proto._deleteLineLeft = function _deleteLineLeft() {
  this._beforeEdit(this.line, this.cursor);
  const del = this.line.slice(0, this.cursor);
  this.line = this.line.slice(this.cursor);
  this.cursor = 0;
  this._pushToKillRing(del);
  this._refreshLine();
};

proto._deleteLineRight = function _deleteLineRight() {
  this._beforeEdit(this.line, this.cursor);
  const del = this.line.slice(this.cursor);
  this.line = this.line.slice(0, this.cursor);
  this._pushToKillRing(del);
  this._refreshLine();
};

proto._pushToKillRing = function _pushToKillRing(del) {
  if (!del || del === this._killRing[0]) return;
  this._killRing.unshift(del);
  this._killRingCursor = 0;
  while (this._killRing.length > kMaxLengthOfKillRing) this._killRing.pop();
};

proto._yank = function _yank() {
  if (this._killRing.length > 0) {
    this._yanking = true;
    this._insertString(this._killRing[this._killRingCursor]);
  }
};

proto._yankPop = function _yankPop() {
  if (!this._yanking) return;
  if (this._killRing.length > 1) {
    const lastYank = this._killRing[this._killRingCursor];
    this._killRingCursor++;
    if (this._killRingCursor >= this._killRing.length) this._killRingCursor = 0;
    const currentYank = this._killRing[this._killRingCursor];
    const head = this.line.slice(0, this.cursor - lastYank.length);
    const tail = this.line.slice(this.cursor);
    this.line = head + currentYank + tail;
    this.cursor = head.length + currentYank.length;
    this._refreshLine();
  }
};

proto.clearLine = function clearLineMethod() {
  this._moveCursor(+Infinity);
  this._writeToOutput('\r\n');
  this.line = '';
  this.cursor = 0;
  this.prevRows = 0;
};

proto._line = function _line() {
  const line = this._addHistory();
  this._undoStack = [];
  this._redoStack = [];
  this.clearLine();
  this._onLine(line);
};

proto._pushToUndoStack = function _pushToUndoStack(text, cursor) {
  if (this._undoStack.push({ text, cursor }) > 2048) this._undoStack.shift();
};

proto._undo = function _undo() {
  if (this._undoStack.length <= 0) return;
  this._redoStack.push({ text: this.line, cursor: this.cursor });
  const entry = this._undoStack.pop();
  this.line = entry.text;
  this.cursor = entry.cursor;
  this._refreshLine();
};

proto._redo = function _redo() {
  if (this._redoStack.length <= 0) return;
  this._undoStack.push({ text: this.line, cursor: this.cursor });
  const entry = this._redoStack.pop();
  this.line = entry.text;
  this.cursor = entry.cursor;
  this._refreshLine();
};

proto._beforeEdit = function _beforeEdit(oldText, oldCursor) {
  this._pushToUndoStack(oldText, oldCursor);
};

proto._historyNext = function _historyNext() {
  if (this.historyIndex >= 0) {
    this._beforeEdit(this.line, this.cursor);
    const search = this._substringSearch || '';
    let index = this.historyIndex - 1;
    while (index >= 0 && (!this.history[index].startsWith(search) || this.line === this.history[index])) index--;
    this.line = index === -1 ? search : this.history[index];
    this.historyIndex = index;
    this.cursor = this.line.length;
    this._refreshLine();
  }
};

proto._historyPrev = function _historyPrev() {
  if (this.historyIndex < this.history.length && this.history.length) {
    this._beforeEdit(this.line, this.cursor);
    const search = this._substringSearch || '';
    let index = this.historyIndex + 1;
    while (index < this.history.length && (!this.history[index].startsWith(search) || this.line === this.history[index])) {
      index++;
    }
    this.line = index === this.history.length ? search : this.history[index];
    this.historyIndex = index;
    this.cursor = this.line.length;
    this._refreshLine();
  }
};

proto._getDisplayPos = function _getDisplayPos(str) {
  let offset = 0;
  const col = this.columns;
  let rows = 0;
  str = util().stripVTControlCharacters(str);
  for (const char of str) {
    if (char === '\n') {
      rows += Math.ceil(offset / col) || 1;
      offset = 0;
      continue;
    }
    if (char === '\t') {
      offset += this.tabSize - (offset % this.tabSize);
      continue;
    }
    const width = util().getStringWidth(char, false);
    if (width === 0 || width === 1) {
      offset += width;
    } else {
      if ((offset + 1) % col === 0) offset++;
      offset += 2;
    }
  }
  const cols = offset % col;
  rows += (offset - cols) / col;
  return { cols, rows };
};

proto.getCursorPos = function getCursorPos() {
  const strBeforeCursor = this._prompt + this.line.slice(0, this.cursor);
  return this._getDisplayPos(strBeforeCursor);
};
proto._getCursorPos = proto.getCursorPos;

proto._moveCursor = function _moveCursor(dx) {
  if (dx === 0) return;
  const oldPos = this.getCursorPos();
  this.cursor += dx;
  if (this.cursor < 0) this.cursor = 0;
  else if (this.cursor > this.line.length) this.cursor = this.line.length;
  const newPos = this.getCursorPos();
  if (oldPos.rows === newPos.rows) {
    moveCursor(this.output, newPos.cols - oldPos.cols, 0);
  } else {
    this._refreshLine();
  }
};

// Handles one key of terminal input.
proto._ttyWrite = function _ttyWrite(s, key) {
  const previousKey = this._previousKey;
  key = key || {};
  this._previousKey = key;
  if (!key.meta || key.name !== 'y') this._yanking = false;

  // Activate or deactivate substring search.
  if ((key.name === 'up' || key.name === 'down') && !key.ctrl && !key.meta && !key.shift) {
    if (this._substringSearch === null) this._substringSearch = this.line.slice(0, this.cursor);
  } else if (this._substringSearch !== null) {
    this._substringSearch = null;
    if (this.history.length === this.historyIndex) this.historyIndex = -1;
  }

  // Undo & Redo
  if (typeof key.sequence === 'string') {
    switch (key.sequence.codePointAt(0)) {
      case 0x1f:
        this._undo();
        return;
      case 0x1e:
        this._redo();
        return;
      default:
        break;
    }
  }

  // A lone escape key does nothing (it would otherwise be inserted as text).
  if (key.name === 'escape') return;

  if (key.ctrl && key.shift) {
    switch (key.name) {
      case 'backspace':
        this._deleteLineLeft();
        break;
      case 'delete':
        this._deleteLineRight();
        break;
      default:
        break;
    }
  } else if (key.ctrl) {
    switch (key.name) {
      case 'c':
        if (this.listenerCount('SIGINT') > 0) this.emit('SIGINT');
        else this.close();
        break;
      case 'h': // delete left
        this._deleteLeft();
        break;
      case 'd': // delete right or EOF
        if (this.cursor === 0 && this.line.length === 0) this.close();
        else if (this.cursor < this.line.length) this._deleteRight();
        break;
      case 'u': // Delete from current to start of line
        this._deleteLineLeft();
        break;
      case 'k': // Delete from current to end of line
        this._deleteLineRight();
        break;
      case 'a': // Go to the start of the line
        this._moveCursor(-Infinity);
        break;
      case 'e': // Go to the end of the line
        this._moveCursor(+Infinity);
        break;
      case 'b': // back one character
        this._moveCursor(-charLengthLeft(this.line, this.cursor));
        break;
      case 'f': // Forward one character
        this._moveCursor(+charLengthAt(this.line, this.cursor));
        break;
      case 'l': // Clear the whole screen
        cursorTo(this.output, 0, 0);
        clearScreenDown(this.output);
        this._refreshLine();
        break;
      case 'n': // next history item
        this._historyNext();
        break;
      case 'p': // previous history item
        this._historyPrev();
        break;
      case 'y': // Yank killed string
        this._yank();
        break;
      case 'z':
        if (this.listenerCount('SIGTSTP') > 0) {
          this.emit('SIGTSTP');
        } else {
          process.once('SIGCONT', () => {
            // Don't raise events if stream has already been abandoned.
            if (!this.paused) {
              // Stream must be paused and resumed after SIGCONT to catch SIGINT, SIGTSTP, and EOF.
              this.pause();
              this.emit('SIGCONT');
            }
            this._setRawMode(true);
            this._refreshLine();
          });
          this._setRawMode(false);
          process.kill(process.pid, 'SIGTSTP');
        }
        break;
      case 'w': // Delete backwards to a word boundary
      case 'backspace':
        this._deleteWordLeft();
        break;
      case 'delete': // Delete forward to a word boundary
        this._deleteWordRight();
        break;
      case 'left':
        this._wordLeft();
        break;
      case 'right':
        this._wordRight();
        break;
      default:
        break;
    }
  } else if (key.meta) {
    switch (key.name) {
      case 'b': // backward word
        this._wordLeft();
        break;
      case 'f': // forward word
        this._wordRight();
        break;
      case 'd': // delete forward word
      case 'delete':
        this._deleteWordRight();
        break;
      case 'backspace': // delete backwards to a word boundary
        this._deleteWordLeft();
        break;
      case 'y': // Doing yank pop
        this._yankPop();
        break;
      default:
        break;
    }
  } else {
    // No modifier keys used
    // \r bookkeeping is only relevant if a \n comes right after.
    if (this._sawReturnAt && key.name !== 'enter') this._sawReturnAt = 0;
    switch (key.name) {
      case 'return':
        this._sawReturnAt = Date.now();
        this._line();
        break;
      case 'enter':
        // When key interval > crlfDelay
        if (this._sawReturnAt === 0 || Date.now() - this._sawReturnAt > this.crlfDelay) this._line();
        this._sawReturnAt = 0;
        break;
      case 'backspace':
        this._deleteLeft();
        break;
      case 'delete':
        this._deleteRight();
        break;
      case 'left':
        // Obtain the code point to the left
        this._moveCursor(-charLengthLeft(this.line, this.cursor));
        break;
      case 'right':
        this._moveCursor(+charLengthAt(this.line, this.cursor));
        break;
      case 'home':
        this._moveCursor(-Infinity);
        break;
      case 'end':
        this._moveCursor(+Infinity);
        break;
      case 'up':
        this._historyPrev();
        break;
      case 'down':
        this._historyNext();
        break;
      case 'tab':
        // If tab completion enabled, do that...
        if (typeof this.completer === 'function' && this.isCompletionEnabled) {
          const lastKeypressWasTab = previousKey && previousKey.name === 'tab';
          this._tabComplete(lastKeypressWasTab);
          break;
        }
      // falls through
      default:
        if (typeof s === 'string' && s) {
          lineEnding.lastIndex = 0;
          let nextMatch;
          let lastIndex = 0;
          while ((nextMatch = lineEnding.exec(s)) !== null) {
            this._insertString(s.slice(lastIndex, nextMatch.index));
            ({ lastIndex } = lineEnding);
            this._line();
            lineEnding.lastIndex = lastIndex;
          }
          this._insertString(s.slice(lastIndex));
        }
    }
  }
};

// Lines as an async iterable: a paused interface stops reading until the consumer catches up.
proto[Symbol.asyncIterator] = function asyncIterator() {
  if (this._lineObjectStream === undefined) {
    const { Readable } = require('stream');
    const readable = new Readable({
      objectMode: true,
      read: () => {
        this.resume();
      },
      destroy: (err, cb) => {
        this.off('line', lineListener);
        this.off('close', closeListener);
        this.close();
        cb(err);
      },
    });
    const lineListener = (input) => {
      if (!readable.push(input)) this.pause();
    };
    const closeListener = () => {
      readable.push(null);
    };
    const errorListener = (err) => {
      readable.destroy(err);
    };
    this.on('error', errorListener);
    this.on('line', lineListener);
    this.on('close', closeListener);
    this._lineObjectStream = readable;
  }
  return this._lineObjectStream[Symbol.asyncIterator]();
};

module.exports = {
  InterfaceConstructor,
  CSI,
  cursorTo,
  moveCursor,
  clearLine,
  clearScreenDown,
  emitKeypressEvents,
  commonPrefix,
};
