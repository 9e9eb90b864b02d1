'use strict';
// The global console. Every method writes synchronously through op_write, so output lines keep the order of
// the calls, across standard output and standard error alike. State (group indentation, counters, timers)
// lives here, one console per runtime.

const { op_write } = internal.ops;

const kIndentStep = '  ';
const kNoColors = { colors: false };
const kSecond = 1000;

// "util" is heavy; a program that never logs never loads it.
let utilModule;
function util() {
  if (utilModule === undefined) utilModule = require('util');
  return utilModule;
}

function processObject() {
  return require('_process');
}

let indent = '';
const counts = new Map();
const timers = new Map();

function write(fd, args) {
  // A lone string formats to itself; skipping the formatter keeps plain logging cheap on an engine without
  // a JIT, and keeps "util" unloaded for programs that only print text.
  let text =
    args.length === 1 && typeof args[0] === 'string' ? args[0] : util().formatWithOptions(kNoColors, ...args);
  if (indent !== '') text = indent + text.replaceAll('\n', `\n${indent}`);
  writeOut(fd, `${text}\n`);
}

// Straight to the descriptor, unless the standard stream exists and asks for the write (its write was
// replaced, or it holds output back); a failed write becomes the stream's 'error'. The stream module is
// not loaded for this.
function writeOut(fd, text) {
  const target = internal.consoleTarget;
  const stream = target === undefined ? undefined : target(fd);
  if (stream !== undefined) {
    stream.write(text);
    return;
  }
  try {
    op_write(fd, text);
  } catch (err) {
    require('_stdio').consoleWriteFailed(fd, err);
  }
}

// Milliseconds as the console prints them: "1.234s" from a second on, else "12.345ms" without trailing zeros.
function formatElapsed(ms) {
  if (ms >= kSecond) return `${(ms / kSecond).toFixed(3)}s`;
  return `${Number(ms.toFixed(3))}ms`;
}

function isObjectLike(value) {
  return value !== null && (typeof value === 'object' || typeof value === 'function');
}

// A cell shows an object with more than two keys as [Object], others one level deep, as Node does.
function tableCell(value) {
  const depth = value !== null && typeof value === 'object' && !Array.isArray(value) &&
    Object.keys(value).length > 2 ? -1 : 0;
  return util().inspect(value, { depth, maxArrayLength: 3, breakLength: Infinity });
}

function renderTable(head, rows) {
  const width = util().getStringWidth;
  const widths = head.map((h) => width(h) + 2);
  for (const row of rows) {
    for (let i = 0; i < row.length; i++) {
      const w = width(row[i]) + 2;
      if (w > widths[i]) widths[i] = w;
    }
  }
  const line = (cells) =>
    `│${cells.map((text, i) => ` ${text}${' '.repeat(widths[i] - 1 - width(text))}`).join('│')}│`;
  const border = (left, mid, right) => `${left}${widths.map((w) => '─'.repeat(w)).join(mid)}${right}`;
  const out = [border('┌', '┬', '┐'), line(head), border('├', '┼', '┤')];
  for (const row of rows) out.push(line(row));
  out.push(border('└', '┴', '┘'));
  return out.join('\n');
}

function log(...args) {
  write(1, args);
}

function warn(...args) {
  write(2, args);
}

function dir(obj, options) {
  write(1, [util().inspect(obj, Object.assign({ customInspect: false }, options))]);
}

function time(label = 'default') {
  label = `${label}`;
  if (timers.has(label)) {
    processObject().emitWarning(`Label '${label}' already exists for console.time()`);
    return;
  }
  timers.set(label, performance.now());
}

function timeEnd(label = 'default') {
  label = `${label}`;
  const start = timers.get(label);
  if (start === undefined) {
    processObject().emitWarning(`No such label '${label}' for console.timeEnd()`);
    return;
  }
  timers.delete(label);
  // The label goes through %s so that a "%" inside it is printed as it is.
  write(1, ['%s: %s', label, formatElapsed(performance.now() - start)]);
}

function timeLog(label = 'default', ...data) {
  label = `${label}`;
  const start = timers.get(label);
  if (start === undefined) {
    processObject().emitWarning(`No such label '${label}' for console.timeLog()`);
    return;
  }
  write(1, ['%s: %s', label, formatElapsed(performance.now() - start), ...data]);
}

function trace(...args) {
  const message = util().format(...args);
  const err = new Error(message);
  err.name = 'Trace';
  // Rebuilding the stack from this function on leaves out trace's own frame and renders the head with
  // the name Trace (the stack text is fixed when an error is created).
  if (typeof Error.captureStackTrace === 'function') Error.captureStackTrace(err, trace);
  let stack = err.stack;
  const head = `Trace: ${message}`;
  if (typeof stack !== 'string') stack = head;
  else if (!stack.startsWith(head)) stack = `${head}\n${stack.replace(/\n$/, '')}`;
  write(2, [stack]);
}

function assert(ok, ...args) {
  if (ok) return;
  // The first argument joins the text as a string, whatever its type ({ a: 1 } gives "[object Object]").
  if (args.length === 0) args.push('Assertion failed');
  else args[0] = `Assertion failed: ${args[0]}`;
  write(2, args);
}

function clear() {
  if (processObject().stdout.isTTY) op_write(1, '\x1b[1;1H\x1b[0J');
}

function count(label = 'default') {
  label = `${label}`;
  const n = (counts.get(label) ?? 0) + 1;
  counts.set(label, n);
  write(1, [`${label}: ${n}`]);
}

function countReset(label = 'default') {
  label = `${label}`;
  if (!counts.delete(label)) processObject().emitWarning(`Count for '${label}' does not exist`);
}

function group(...labels) {
  if (labels.length > 0) write(1, labels);
  indent += kIndentStep;
}

function groupCollapsed(...labels) {
  group(...labels);
}

function groupEnd() {
  indent = indent.slice(0, -kIndentStep.length);
}

function table(data, properties) {
  if (properties !== undefined && !Array.isArray(properties)) {
    throw internal.errors.invalidArgType('properties', 'an instance of Array', properties);
  }
  if (data === null || typeof data !== 'object') {
    log(data);
    return;
  }
  if (data instanceof Map) {
    const rows = [];
    let i = 0;
    for (const [key, value] of data) rows.push([String(i++), tableCell(key), tableCell(value)]);
    write(1, [renderTable(['(iteration index)', 'Key', 'Values'], rows)]);
    return;
  }
  if (data instanceof Set) {
    const rows = [];
    let i = 0;
    for (const value of data) rows.push([String(i++), tableCell(value)]);
    write(1, [renderTable(['(iteration index)', 'Values'], rows)]);
    return;
  }
  // Columns are collected on a plain object, so integer-like names come first, as in Node.
  const map = { __proto__: null };
  let hasValues = false;
  const values = [];
  const indexKeys = Object.keys(data);
  for (let i = 0; i < indexKeys.length; i++) {
    const item = data[indexKeys[i]];
    const primitive = !isObjectLike(item);
    if (properties === undefined && primitive) {
      hasValues = true;
      values[i] = tableCell(item);
    } else {
      const keys = properties || Object.keys(item);
      for (const key of keys) {
        map[key] ??= [];
        map[key][i] = (primitive && properties) || !Object.prototype.hasOwnProperty.call(item, key)
          ? '' : tableCell(item[key]);
      }
    }
  }
  const columns = Object.keys(map);
  const rows = indexKeys.map((key, i) => {
    const row = [key];
    for (const column of columns) row.push(map[column][i] ?? '');
    if (hasValues) row.push(values[i] ?? '');
    return row;
  });
  const head = ['(index)', ...columns];
  if (hasValues) head.push('Values');
  write(1, [renderTable(head, rows)]);
}

function debug(...args) {
  write(1, args);
}

function info(...args) {
  write(1, args);
}

function dirxml(...args) {
  write(1, args);
}

function error(...args) {
  write(2, args);
}

function profile() {}
function profileEnd() {}
function timeStamp() {}

const console = {
  log,
  warn,
  dir,
  time,
  timeEnd,
  timeLog,
  trace,
  assert,
  clear,
  count,
  countReset,
  group,
  groupEnd,
  table,
  debug,
  info,
  dirxml,
  error,
  groupCollapsed,
  // Constructing a console (with or without new) gives this same object back.
  Console: function Console() {
    return console;
  },
  profile,
  profileEnd,
  timeStamp,
};

Object.defineProperty(console, Symbol.toStringTag, {
  value: 'console',
  writable: false,
  enumerable: false,
  configurable: true,
});

module.exports = console;
