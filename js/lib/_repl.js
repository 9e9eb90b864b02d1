'use strict';
// The prompt on a terminal: the keys typed arrive as "zelk:repl-keys" host messages (raw terminal bytes)
// and a readline interface edits them (cursor keys, Ctrl+A/E/K/U/W, history with up/down, tab completion
// of globals and properties). Each finished line goes to the same evaluator as the line feed. History is
// kept in ~/.zelk_repl_history (ZELK_REPL_HISTORY names another file, or disables it when empty;
// ZELK_REPL_HISTORY_SIZE sets how many lines, 1000 by default).

const { op_tty_set_raw } = internal.ops;
const { Readable } = require('stream');
const { Interface } = require('readline');
const fs = require('fs');
const path = require('path');
const os = require('os');

const KEYWORDS = ['await', 'break', 'case', 'catch', 'class', 'const', 'continue', 'debugger', 'default', 'delete',
  'do', 'else', 'export', 'extends', 'false', 'finally', 'for', 'function', 'if', 'import', 'in', 'instanceof', 'let',
  'new', 'null', 'return', 'super', 'switch', 'this', 'throw', 'true', 'try', 'typeof', 'var', 'void', 'while',
  'with', 'yield'];
const IDENTIFIER = /^[A-Za-z_$][\w$]*$/;
const DECLARED = /(?:^|[;{}\s])(?:let|const|class|var|function\*?)\s+([A-Za-z_$][\w$]*)/g;

function historyFile() {
  const env = process.env.ZELK_REPL_HISTORY;
  if (env !== undefined) return env.trim() === '' ? null : env;
  return path.join(os.homedir(), '.zelk_repl_history');
}

function historySize() {
  const n = Number(process.env.ZELK_REPL_HISTORY_SIZE);
  return Number.isInteger(n) && n >= 0 ? n : 1000;
}

function loadHistory(file, size) {
  if (!file || size === 0) return [];
  try {
    return fs.readFileSync(file, 'utf8').split(/[\n\r]+/).filter((l) => l.trim() !== '').slice(0, size);
  } catch {
    return [];
  }
}

// Names for completion: every property along the prototype chain, nearest first, one group per level.
function propertyGroups(value) {
  const groups = [];
  let obj = value === null || value === undefined ? null : Object(value);
  const seen = new Set();
  for (let depth = 0; obj !== null && depth < 16; depth++) {
    let names;
    try {
      names = Object.getOwnPropertyNames(obj);
    } catch {
      break;
    }
    const group = names.filter((n) => IDENTIFIER.test(n) && !seen.has(n));
    for (const n of group) seen.add(n);
    groups.push(group.sort());
    obj = Object.getPrototypeOf(obj);
  }
  return groups;
}

function lookup(expr) {
  const parts = expr.split('.');
  let value;
  if (Object.prototype.hasOwnProperty.call(globalThis, parts[0]) || parts[0] in globalThis) {
    value = globalThis[parts[0]];
  } else {
    // A lexical binding of an earlier input: reading a bare name has no other effect.
    value = internal.compile(parts[0], 'REPL');
  }
  for (let i = 1; i < parts.length; i++) {
    if (value === null || value === undefined) return undefined;
    value = value[parts[i]];
  }
  return value;
}

function makeCompleter(declared) {
  return function complete(line) {
    const m = /((?:[A-Za-z_$][\w$]*\.)*)([\w$]*)$/.exec(line);
    const completeOn = m[0];
    const prefix = m[2];
    let groups;
    let lead = '';
    if (m[1]) {
      const expr = m[1].slice(0, -1);
      lead = m[1];
      try {
        groups = propertyGroups(lookup(expr));
      } catch {
        groups = [];
      }
    } else {
      groups = [[...declared].sort(), ...propertyGroups(globalThis), KEYWORDS];
    }
    const completions = [];
    const seen = new Set();
    for (const group of groups) {
      const hits = group.filter((n) => n.startsWith(prefix) && !seen.has(n));
      if (hits.length === 0) continue;
      if (completions.length) completions.push('');
      for (const n of hits) {
        seen.add(n);
        completions.push(lead + n);
      }
    }
    return [completions, completeOn];
  };
}

function startTerminal(session, host) {
  const input = new Readable({ read() {} });
  input.isTTY = true;
  input.isRaw = false;
  input.setRawMode = function setRawMode(mode) {
    try {
      op_tty_set_raw(0, !!mode);
    } catch {
      // An embedding application's descriptor 0 need not be a terminal: its keys come as messages anyway.
    }
    this.isRaw = !!mode;
    return this;
  };
  host.on('zelk:repl-keys', (text) => input.push(String(text)));
  host.on('zelk:repl-end', () => input.push(null));

  const file = historyFile();
  const size = historySize();
  const declared = new Set();
  const rl = new Interface({
    input,
    output: process.stdout,
    prompt: '> ',
    terminal: true,
    historySize: size,
    history: loadHistory(file, size),
    completer: makeCompleter(declared),
  });

  let saveFailed = false;
  rl.on('history', (history) => {
    if (!file || saveFailed) return;
    try {
      fs.writeFileSync(file, history.join('\n'), { mode: 0o600 });
    } catch {
      saveFailed = true;
      process.stdout.write('\nError: Could not open history file.\nREPL session history will not be persisted.\n');
    }
  });

  let sawSIGINT = false;
  const prompt = () => {
    rl.setPrompt(session.buffered === '' ? '> ' : '... ');
    rl.prompt();
  };

  rl.on('line', (line) => {
    sawSIGINT = false;
    // The terminal leaves raw mode while the input runs, so that Ctrl+C during a long run raises SIGINT (and
    // ends the program) instead of waiting unread behind it.
    input.setRawMode(false);
    let result;
    try {
      result = session.evaluate(line, true);
    } finally {
      input.setRawMode(true);
    }
    if (result.exit) {
      rl.close();
      return;
    }
    if (!result.more && !result.error) {
      for (const match of (line + ' ').matchAll(DECLARED)) declared.add(match[1]);
    }
    process.stdout.write(result.text);
    prompt();
  });

  rl.on('SIGINT', () => {
    const empty = rl.line.length === 0;
    rl.clearLine();
    if (session.buffered === '' && empty) {
      if (sawSIGINT) {
        sawSIGINT = false;
        rl.close();
        return;
      }
      process.stdout.write('(To exit, press Ctrl+C again or Ctrl+D or type .exit)\n');
      sawSIGINT = true;
    } else {
      sawSIGINT = false;
    }
    session.buffered = '';
    prompt();
  });

  rl.on('close', () => {
    process.stdout.write('\r\n');
    process.exit();
  });

  prompt();
}

module.exports = { startTerminal, makeCompleter };
