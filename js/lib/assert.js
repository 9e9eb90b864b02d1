'use strict';
// Node's assertion functions. The exported function asserts that its argument is truthy and carries every
// assertion as a property; `strict` is a copy whose loose comparisons are the strict ones. Messages are
// built from util.inspect of the values, and deep comparisons use util's deep equality
// (internal.isDeepEqual), so util is loaded on the first failure or the first deep comparison.

// Marks "the function did not throw" apart from any value a function can throw.
const NO_EXCEPTION = Symbol('no exception');

function inspect(value, options) {
  return require('util').inspect(value, options);
}

function isDeepEqual(a, b, strict) {
  if (internal.isDeepEqual === undefined) require('util');
  return internal.isDeepEqual(a, b, strict);
}

// Values in messages are shown one property a line, sorted, in full, so that a line diff points at what
// differs.
function inspectValue(value) {
  return inspect(value, {
    compact: false,
    customInspect: false,
    depth: 1000,
    maxArrayLength: Infinity,
    showHidden: false,
    showProxy: false,
    sorted: true,
    getters: true,
  });
}

const kReadableOperator = {
  deepStrictEqual: 'Expected values to be strictly deep-equal:',
  strictEqual: 'Expected values to be strictly equal:',
  strictEqualObject: 'Expected "actual" to be reference-equal to "expected":',
  deepEqual: 'Expected values to be loosely deep-equal:',
  notDeepStrictEqual: 'Expected "actual" not to be strictly deep-equal to:',
  notStrictEqual: 'Expected "actual" to be strictly unequal to:',
  notStrictEqualObject: 'Expected "actual" not to be reference-equal to "expected":',
  notDeepEqual: 'Expected "actual" not to be loosely deep-equal to:',
  notIdentical: 'Values identical but not reference-equal:',
  notDeepEqualUnequal: 'Expected values not to be loosely deep-equal:',
};
const kMaxShortStringLength = 12;
const kNopLinesToCollapse = 5;

function linesEqual(actual, expected, commaDisparity) {
  if (actual === expected) return true;
  return commaDisparity && (`${actual},` === expected || actual === `${expected},`);
}

// Shortest edit script between two lists of lines (Myers), newest step first.
function myersDiff(actual, expected, commaDisparity) {
  const n = actual.length;
  const m = expected.length;
  const max = n + m;
  const v = new Int32Array(2 * max + 1);
  const trace = [];
  for (let d = 0; d <= max; d++) {
    trace.push(new Int32Array(v));
    for (let k = -d; k <= d; k += 2) {
      const off = k + max;
      let x = k === -d || (k !== d && v[off - 1] < v[off + 1]) ? v[off + 1] : v[off - 1] + 1;
      let y = x - k;
      while (x < n && y < m && linesEqual(actual[x], expected[y], commaDisparity)) {
        x++;
        y++;
      }
      v[off] = x;
      if (x >= n && y >= m) return backtrack(trace, actual, expected, commaDisparity);
    }
  }
  return [];
}

function backtrack(trace, actual, expected, commaDisparity) {
  const max = actual.length + expected.length;
  let x = actual.length;
  let y = expected.length;
  const result = [];
  for (let d = trace.length - 1; d >= 0; d--) {
    const v = trace[d];
    const k = x - y;
    const off = k + max;
    const prevK = k === -d || (k !== d && v[off - 1] < v[off + 1]) ? k + 1 : k - 1;
    const prevX = v[prevK + max];
    const prevY = prevX - prevK;
    while (x > prevX && y > prevY) {
      const item = actual[x - 1];
      const value = commaDisparity && !item.endsWith(',') ? expected[y - 1] : item;
      result.push({ type: 'nop', value });
      x--;
      y--;
    }
    if (d > 0) {
      if (x > prevX) {
        result.push({ type: 'insert', value: actual[x - 1] });
        x--;
      } else {
        result.push({ type: 'delete', value: expected[y - 1] });
        y--;
      }
    }
  }
  return result;
}

function printMyersDiff(diff) {
  let message = '';
  let skipped = false;
  let nopCount = 0;
  for (let i = diff.length - 1; i >= 0; i--) {
    const { type, value } = diff[i];
    const previousType = i < diff.length - 1 ? diff[i + 1].type : null;
    if (previousType && type !== previousType && previousType === 'nop') {
      // Runs of unchanged lines are collapsed, unless only one or two lines would be left out.
      if (nopCount === kNopLinesToCollapse + 1) {
        message += `  ${diff[i + 1].value}\n`;
      } else if (nopCount === kNopLinesToCollapse + 2) {
        message += `  ${diff[i + 2].value}\n`;
        message += `  ${diff[i + 1].value}\n`;
      }
      if (nopCount >= kNopLinesToCollapse + 3) {
        message += '...\n';
        message += `  ${diff[i + 1].value}\n`;
        skipped = true;
      }
      nopCount = 0;
    }
    if (type === 'insert') {
      message += `+ ${value}\n`;
    } else if (type === 'delete') {
      message += `- ${value}\n`;
    } else {
      if (nopCount < kNopLinesToCollapse) message += `  ${value}\n`;
      nopCount++;
    }
  }
  return { message: `\n${message.trimEnd()}`, skipped };
}

function isSimpleDiff(actual, actualLines, expected, expectedLines) {
  if (actualLines.length > 1 || expectedLines.length > 1) return false;
  return typeof actual !== 'object' || actual === null || typeof expected !== 'object' || expected === null;
}

function stackedDiff(actual, expected) {
  let message = `\n+ ${actual}\n- ${expected}`;
  const stringComparison = typeof actual === 'string' && typeof expected === 'string';
  if (stringComparison && actual.length + expected.length <= 80) {
    for (let i = 0; i < actual.length; i++) {
      if (actual[i] !== expected[i]) {
        // Not for the first characters (the quote and one more): the difference is plain to see.
        if (i >= 3) message += `\n${' '.repeat(i + 2)}^`;
        break;
      }
    }
  }
  return { message };
}

function simpleDiff(originalActual, actual, originalExpected, expected) {
  let length = actual.length + expected.length;
  if (typeof originalActual === 'string') length -= 2;
  if (typeof originalExpected === 'string') length -= 2;
  if (length <= kMaxShortStringLength && (originalActual !== 0 || originalExpected !== 0)) {
    return { message: `${actual} !== ${expected}\n`, header: '' };
  }
  return stackedDiff(actual, expected);
}

function createErrDiff(actual, expected, operator, customMessage) {
  if (
    operator === 'strictEqual' &&
    ((typeof actual === 'object' && actual !== null && typeof expected === 'object' && expected !== null) ||
      (typeof actual === 'function' && typeof expected === 'function'))
  ) {
    operator = 'strictEqualObject';
  }
  const actualLines = inspectValue(actual).split('\n');
  const expectedLines = inspectValue(expected).split('\n');
  let header = '+ actual - expected';
  let message;
  let skipped = false;
  if (isSimpleDiff(actual, actualLines, expected, expectedLines)) {
    const simple = simpleDiff(actual, actualLines[0], expected, expectedLines[0]);
    message = simple.message;
    if (simple.header !== undefined) header = simple.header;
  } else {
    const commaDisparity = actual != null && typeof actual === 'object';
    const printed = printMyersDiff(myersDiff(actualLines, expectedLines, commaDisparity));
    message = printed.message;
    skipped = printed.skipped;
  }
  const headerMessage = `${customMessage || kReadableOperator[operator]}\n${header}`;
  return `${headerMessage}${skipped ? '\n... Skipped lines' : ''}\n${message}`;
}

function defaultMessage(actual, expected, operator) {
  if (operator === 'deepStrictEqual' || operator === 'strictEqual') {
    return createErrDiff(actual, expected, operator);
  }
  if (operator === 'notDeepStrictEqual' || operator === 'notStrictEqual') {
    // The values are equal: only one is shown.
    let base = kReadableOperator[operator];
    const lines = inspectValue(actual).split('\n');
    if (operator === 'notStrictEqual' && ((typeof actual === 'object' && actual !== null) || typeof actual === 'function')) {
      base = kReadableOperator.notStrictEqualObject;
    }
    if (lines.length > 50) {
      lines[46] = '...';
      lines.length = 47;
    }
    if (lines.length === 1) return `${base}${lines[0].length > 5 ? '\n\n' : ' '}${lines[0]}`;
    return `${base}\n\n${lines.join('\n')}\n`;
  }
  let res = inspectValue(actual);
  let other = inspectValue(expected);
  const knownOperator = kReadableOperator[operator];
  if (operator === 'notDeepEqual' && res === other) {
    res = `${knownOperator}\n\n${res}`;
    if (res.length > 1024) res = `${res.slice(0, 1021)}...`;
    return res;
  }
  if (res.length > 512) res = `${res.slice(0, 509)}...`;
  if (other.length > 512) other = `${other.slice(0, 509)}...`;
  if (operator === 'deepEqual') {
    res = `${knownOperator}\n\n${res}\n\nshould loosely deep-equal\n\n`;
  } else {
    const newOp = kReadableOperator[`${operator}Unequal`];
    if (newOp) {
      res = `${newOp}\n\n${res}\n\nshould not loosely deep-equal\n\n`;
    } else {
      other = ` ${operator} ${other}`;
    }
  }
  return `${res}${other}`;
}

function addEllipsis(string) {
  const lines = string.split('\n', 11);
  if (lines.length > 10) {
    lines.length = 10;
    return `${lines.join('\n')}\n...`;
  }
  // Like Node, a long single line keeps its end.
  if (string.length > 512) return `${string.slice(512)}...`;
  return string;
}

class AssertionError extends Error {
  constructor(options) {
    internal.errors.validateObject(options, 'options');
    const { message, actual, expected, operator, stackStartFn } = options;
    let text;
    if (message != null) {
      // A caller's message for a strict comparison still carries the diff below it.
      text = operator === 'deepStrictEqual' || operator === 'strictEqual'
        ? createErrDiff(actual, expected, operator, String(message))
        : String(message);
    } else {
      text = defaultMessage(actual, expected, operator);
    }
    super(text);
    // Like Node, the stack's first line carries the code while `name` itself stays plain: the stack takes
    // the name it sees when first read, so it is read below before the plain name is set.
    Object.defineProperty(this, 'name', {
      value: 'AssertionError [ERR_ASSERTION]',
      enumerable: false,
      writable: true,
      configurable: true,
    });
    this.generatedMessage = message == null;
    this.code = 'ERR_ASSERTION';
    this.actual = actual;
    this.expected = expected;
    this.operator = operator;
    // Frames of the assertion functions themselves are left out: the stack starts at the caller.
    Error.captureStackTrace(this, typeof stackStartFn === 'function' ? stackStartFn : new.target);
    void this.stack;
    this.name = 'AssertionError';
  }

  toString() {
    return `${this.name} [${this.code}]: ${this.message}`;
  }

  // actual and expected are shown one level deep, and long strings shortened: the message already shows
  // them in full.
  [Symbol.for('nodejs.util.inspect.custom')](recurseTimes, ctx) {
    const { actual, expected } = this;
    if (typeof actual === 'string') this.actual = addEllipsis(actual);
    if (typeof expected === 'string') this.expected = addEllipsis(expected);
    try {
      return inspect(this, { ...ctx, customInspect: false, depth: 0 });
    } finally {
      this.actual = actual;
      this.expected = expected;
    }
  }
}

// Throws the Error given as message unchanged, or an AssertionError with the other fields.
// stackStartFn is the public function that failed: the stack starts at its caller.
// `generated` marks a message that assert wrote itself (generatedMessage: true), as Node does when the
// caller gave none.
function raise(message, actual, expected, operator, stackStartFn, generated = false) {
  if (message instanceof Error) throw message;
  const err = new AssertionError({ message, actual, expected, operator, stackStartFn });
  if (generated) err.generatedMessage = true;
  throw err;
}

// The source text of the call that failed (the frame below stackStartFn), read from its file as Node
// does; undefined when the caller is not a file on disk or its call cannot be found.
function failedCallSource(stackStartFn) {
  const holder = {};
  Error.captureStackTrace(holder, stackStartFn);
  const frame = String(holder.stack).split('\n').find((l) => /^\s+at /.test(l));
  const m = frame && /(\/[^()]*):(\d+):(\d+)\)?$/.exec(frame);
  if (!m) return undefined;
  let text;
  try {
    text = require('fs').readFileSync(m[1], 'utf8');
  } catch {
    return undefined;
  }
  const lines = text.split('\n');
  const lineIndex = Number(m[2]) - 1;
  if (lineIndex >= lines.length) return undefined;
  let at = Number(m[3]) - 1;
  for (let i = 0; i < lineIndex; i++) at += lines[i].length + 1;
  const isName = (c) => c !== undefined && /[\w$]/.test(c);
  // The engine places a call at a token inside it (often its last argument): walk out to the unclosed
  // parentheses around that token and take the call named ok or assert, else the innermost call.
  let open = -1;
  let nesting = 0;
  // At a callee's name, its own parenthesis counts as unclosed.
  let from = at - 1;
  if (isName(text[at])) {
    let n = at;
    while (isName(text[n])) n++;
    while (/\s/.test(text[n] || '')) n++;
    if (text[n] === '(') from = n;
  }
  for (let k = from; k >= 0; k--) {
    const c = text[k];
    if (c === '"' || c === "'" || c === '`') {
      for (k--; k >= 0 && text[k] !== c; k--);
    } else if (c === ')' || c === ']' || c === '}') {
      nesting++;
    } else if (c === '(' || c === '[' || c === '{') {
      if (nesting > 0) {
        nesting--;
        continue;
      }
      if (c !== '(') continue;
      let n = k - 1;
      while (n >= 0 && /\s/.test(text[n])) n--;
      if (!isName(text[n])) continue;
      let nameStart = n;
      while (isName(text[nameStart - 1])) nameStart--;
      const name = text.slice(nameStart, n + 1);
      if (/^(?:if|while|for|switch|catch|function|return|typeof)$/.test(name)) continue;
      if (open === -1) open = nameStart;
      if (name === 'ok' || name === 'assert') {
        open = nameStart;
        break;
      }
    }
  }
  if (open === -1) return undefined;
  at = open;
  if (!isName(text[at])) return undefined;
  // Back over the callee's member chain (assert.strict.ok), forward to the call's closing parenthesis.
  let start = at;
  for (;;) {
    while (isName(text[start - 1])) start--;
    let k = start - 1;
    while (k >= 0 && /\s/.test(text[k])) k--;
    if (text[k] !== '.' || text[k - 1] === '.') break;
    k--;
    while (k >= 0 && /\s/.test(text[k])) k--;
    if (!isName(text[k])) break;
    start = k;
  }
  let end = at;
  while (isName(text[end])) end++;
  while (/\s/.test(text[end] || '')) end++;
  if (text[end] !== '(') return undefined;
  let depth = 0;
  for (; end < text.length; end++) {
    const c = text[end];
    if (c === '"' || c === "'" || c === '`') {
      for (end++; end < text.length && text[end] !== c; end++) if (text[end] === '\\') end++;
    } else if (c === '/' && text[end + 1] === '/') {
      end = text.indexOf('\n', end);
      if (end === -1) return undefined;
    } else if (c === '/' && text[end + 1] === '*') {
      end = text.indexOf('*/', end + 2) + 1;
      if (end === 0) return undefined;
    } else if (c === '(' || c === '[' || c === '{') {
      depth++;
    } else if (c === ')' || c === ']' || c === '}') {
      if (--depth === 0) break;
    }
  }
  if (depth !== 0) return undefined;
  const column = start - (text.lastIndexOf('\n', start - 1) + 1);
  const [first, ...rest] = text.slice(start, end + 1).split('\n');
  let source = first;
  // Later lines lose up to the call's own indentation, as in Node.
  for (const line of rest) {
    let pos = 0;
    while (pos < column && (line[pos] === ' ' || line[pos] === '\t')) pos++;
    source += `\n  ${line.slice(pos)}`;
  }
  return source;
}

function innerOk(stackStartFn, argCount, value, message) {
  if (value) return;
  const generated = message == null;
  if (argCount === 0) {
    message = 'No value argument passed to `assert.ok()`';
  } else if (message == null) {
    const source = failedCallSource(stackStartFn);
    message = source === undefined ? undefined : `The expression evaluated to a falsy value:\n\n  ${source}\n`;
  }
  raise(message, value, true, '==', stackStartFn, generated);
}

function ok(...args) {
  innerOk(ok, args.length, args[0], args[1]);
}

function assert(...args) {
  innerOk(assert, args.length, args[0], args[1]);
}

function fail(message) {
  raise(message === undefined ? 'Failed' : message, undefined, undefined, 'fail', fail, message === undefined);
}

function bothNaN(a, b) {
  return Number.isNaN(a) && Number.isNaN(b);
}

function equal(actual, expected, message) {
  // eslint-disable-next-line eqeqeq
  if (!(actual == expected || bothNaN(actual, expected))) raise(message, actual, expected, '==', equal);
}

function notEqual(actual, expected, message) {
  // eslint-disable-next-line eqeqeq
  if (actual == expected || bothNaN(actual, expected)) raise(message, actual, expected, '!=', notEqual);
}

function strictEqual(actual, expected, message) {
  if (!Object.is(actual, expected)) raise(message, actual, expected, 'strictEqual', strictEqual);
}

function notStrictEqual(actual, expected, message) {
  if (Object.is(actual, expected)) raise(message, actual, expected, 'notStrictEqual', notStrictEqual);
}

function deepEqual(actual, expected, message) {
  if (!isDeepEqual(actual, expected, false)) raise(message, actual, expected, 'deepEqual', deepEqual);
}

function notDeepEqual(actual, expected, message) {
  if (isDeepEqual(actual, expected, false)) raise(message, actual, expected, 'notDeepEqual', notDeepEqual);
}

function deepStrictEqual(actual, expected, message) {
  if (!isDeepEqual(actual, expected, true)) raise(message, actual, expected, 'deepStrictEqual', deepStrictEqual);
}

function notDeepStrictEqual(actual, expected, message) {
  if (isDeepEqual(actual, expected, true)) {
    raise(message, actual, expected, 'notDeepStrictEqual', notDeepStrictEqual);
  }
}

function isError(value) {
  return value instanceof Error || Object.prototype.toString.call(value) === '[object Error]';
}

// Placeholders holding only the compared keys, so that a failed match of a validation object shows a diff
// of just those keys.
class Comparison {
  constructor(obj, keys, actual) {
    for (const key of keys) {
      if (key in obj) {
        if (actual !== undefined && typeof actual[key] === 'string' && obj[key] instanceof RegExp &&
            RegExp.prototype.test.call(obj[key], actual[key])) {
          this[key] = actual[key];
        } else {
          this[key] = obj[key];
        }
      }
    }
  }
}

function compareExceptionKey(actual, expected, key, message, keys, fn) {
  if (key in actual && isDeepEqual(actual[key], expected[key], true)) return;
  if (!message) {
    const err = new AssertionError({
      actual: new Comparison(actual, keys),
      expected: new Comparison(expected, keys, actual),
      operator: 'deepStrictEqual',
      stackStartFn: fn,
    });
    err.actual = actual;
    err.expected = expected;
    err.operator = fn.name;
    throw err;
  }
  raise(message, actual, expected, fn.name, fn);
}

// Checks a thrown value or rejection reason against the `expected` of throws and rejects; a mismatch is an
// AssertionError that says what was expected.
function expectedException(actual, expected, message, fn) {
  let generated = false;
  if (typeof expected !== 'function') {
    if (expected instanceof RegExp) {
      const str = String(actual);
      if (RegExp.prototype.test.call(expected, str)) return;
      if (!message) {
        generated = true;
        message = `The input did not match the regular expression ${inspect(expected)}. Input:\n\n${inspect(str)}\n`;
      }
    } else if (typeof actual !== 'object' || actual === null) {
      const err = new AssertionError({ actual, expected, message, operator: 'deepStrictEqual', stackStartFn: fn });
      err.operator = fn.name;
      throw err;
    } else {
      const keys = Object.keys(expected);
      // An Error's name and message are not enumerable, yet they are what an expected Error describes.
      if (expected instanceof Error) {
        keys.push('name', 'message');
      } else if (keys.length === 0) {
        throw internal.errors.codeError(TypeError, 'ERR_INVALID_ARG_VALUE',
          `The argument 'error' may not be an empty object. Received ${inspect(expected)}`);
      }
      for (const key of keys) {
        if (typeof actual[key] === 'string' && expected[key] instanceof RegExp &&
            RegExp.prototype.test.call(expected[key], actual[key])) {
          continue;
        }
        compareExceptionKey(actual, expected, key, message, keys, fn);
      }
      return;
    }
  } else if (expected.prototype !== undefined && actual instanceof expected) {
    return;
  } else if (Object.prototype.isPrototypeOf.call(Error, expected)) {
    if (!message) {
      generated = true;
      message = `The error is expected to be an instance of "${expected.name}". Received `;
      if (isError(actual)) {
        const name = (actual.constructor && actual.constructor.name) || actual.name;
        message += expected.name === name ? 'an error with identical name but a different prototype.' : `"${name}"`;
        if (actual.message) message += `\n\nError message:\n\n${actual.message}`;
      } else {
        message += `"${inspect(actual, { depth: -1 })}"`;
      }
    }
  } else {
    const res = Reflect.apply(expected, {}, [actual]);
    if (res === true) return;
    if (!message) {
      generated = true;
      const name = expected.name ? `"${expected.name}" ` : '';
      message = `The ${name}validation function is expected to return "true". Received ${inspect(res)}`;
      if (isError(actual)) message += `\n\nCaught error:\n\n${actual}`;
    }
  }
  const err = new AssertionError({ actual, expected, message, operator: fn.name, stackStartFn: fn });
  err.generatedMessage = generated;
  throw err;
}

function expectsError(fn, actual, error, message, argCount) {
  if (typeof error === 'string') {
    if (argCount === 3) {
      throw internal.errors.invalidArgType('error', 'of type function or an instance of Error, RegExp, or Object', error);
    }
    if (typeof actual === 'object' && actual !== null) {
      if (actual.message === error) {
        throw internal.errors.codeError(TypeError, 'ERR_AMBIGUOUS_ARGUMENT',
          `The "error/message" argument is ambiguous. The error message "${actual.message}" is identical to the message.`);
      }
    } else if (actual === error) {
      throw internal.errors.codeError(TypeError, 'ERR_AMBIGUOUS_ARGUMENT',
        `The "error/message" argument is ambiguous. The error "${actual}" is identical to the message.`);
    }
    message = error;
    error = undefined;
  } else if (error != null && typeof error !== 'object' && typeof error !== 'function') {
    throw internal.errors.invalidArgType('error', 'of type function or an instance of Error, RegExp, or Object', error);
  }
  if (actual === NO_EXCEPTION) {
    let details = '';
    if (error && error.name) details += ` (${error.name})`;
    details += message ? `: ${message}` : '.';
    const what = fn === rejects ? 'rejection' : 'exception';
    raise(`Missing expected ${what}${details}`, undefined, error, fn.name, fn);
  }
  if (!error) return;
  expectedException(actual, error, message, fn);
}

function hasMatchingError(actual, expected) {
  if (typeof expected !== 'function') {
    if (expected instanceof RegExp) return RegExp.prototype.test.call(expected, String(actual));
    throw internal.errors.invalidArgType('expected', 'of type function or an instance of RegExp', expected);
  }
  if (expected.prototype !== undefined && actual instanceof expected) return true;
  if (Object.prototype.isPrototypeOf.call(Error, expected)) return false;
  return Reflect.apply(expected, {}, [actual]) === true;
}

function expectsNoError(fn, actual, error, message) {
  if (actual === NO_EXCEPTION) return;
  if (typeof error === 'string') {
    message = error;
    error = undefined;
  }
  if (!error || hasMatchingError(actual, error)) {
    const details = message ? `: ${message}` : '.';
    const what = fn === doesNotReject ? 'rejection' : 'exception';
    raise(`Got unwanted ${what}${details}\nActual message: "${actual && actual.message}"`, actual, error, fn.name, fn);
  }
  throw actual;
}

function getActual(fn) {
  internal.errors.validateFunction(fn, 'fn');
  try {
    fn();
  } catch (error) {
    return error;
  }
  return NO_EXCEPTION;
}

function throws(fn, ...args) {
  expectsError(throws, getActual(fn), args[0], args[1], args.length + 1);
}

function doesNotThrow(fn, ...args) {
  expectsNoError(doesNotThrow, getActual(fn), ...args);
}

// A function is called first; an exception it throws synchronously rejects the assertion unchanged.
function isThenable(value) {
  return value instanceof Promise ||
    (value !== null && typeof value === 'object' && typeof value.then === 'function' && typeof value.catch === 'function');
}

// A function must return a promise and anything else must be one: a value that is neither is an error of
// the caller, never a pass.
async function settle(promiseOrFn) {
  let pending;
  if (typeof promiseOrFn === 'function') {
    pending = promiseOrFn();
    if (!isThenable(pending)) {
      const got = internal.errors.received(pending).replace(/^ Received /, '');
      throw internal.errors.codeError(TypeError, 'ERR_INVALID_RETURN_VALUE',
        `Expected instance of Promise to be returned from the "promiseFn" function but got ${got}.`);
    }
  } else if (isThenable(promiseOrFn)) {
    pending = promiseOrFn;
  } else {
    throw internal.errors.invalidArgType('promiseFn', 'of type function or an instance of Promise', promiseOrFn);
  }
  try {
    await pending;
  } catch (reason) {
    return reason;
  }
  return NO_EXCEPTION;
}

async function rejects(promiseOrFn, ...args) {
  expectsError(rejects, await settle(promiseOrFn), args[0], args[1], args.length + 1);
}

async function doesNotReject(promiseOrFn, ...args) {
  expectsNoError(doesNotReject, await settle(promiseOrFn), ...args);
}

function checkRegExp(regexp) {
  if (!(regexp instanceof RegExp)) throw internal.errors.invalidArgType('regexp', 'an instance of RegExp', regexp);
}

function match(string, regexp, message) {
  checkRegExp(regexp);
  if (RegExp.prototype.test.call(regexp, string)) return;
  const text =
    message ||
    `The input did not match the regular expression ${inspect(regexp)}. Input:\n\n${inspect(string)}\n`;
  raise(text, string, regexp, 'match', match, !message);
}

function doesNotMatch(string, regexp, message) {
  checkRegExp(regexp);
  if (!RegExp.prototype.test.call(regexp, string)) return;
  const text =
    message ||
    `The input was expected to not match the regular expression ${inspect(regexp)}. Input:\n\n${inspect(string)}\n`;
  raise(text, string, regexp, 'doesNotMatch', doesNotMatch, !message);
}

// Any value other than null or undefined fails, an Error too: the AssertionError names it, and its stack
// continues with the frames of the original error.
function ifError(value) {
  if (value === null || value === undefined) return;
  let message = 'ifError got unwanted exception: ';
  if (typeof value === 'object' && typeof value.message === 'string') {
    message += value.message.length === 0 && value.constructor ? value.constructor.name : value.message;
  } else {
    message += inspect(value);
  }
  const err = new AssertionError({ actual: value, expected: null, operator: 'ifError', message, stackStartFn: ifError });
  const original = value.stack;
  if (typeof original === 'string') {
    const start = original.indexOf('\n    at');
    if (start !== -1) {
      const originalFrames = original.slice(start + 1).split('\n');
      let frames = String(err.stack).split('\n');
      for (const frame of originalFrames) {
        const at = frames.indexOf(frame);
        if (at !== -1) {
          frames = frames.slice(0, at);
          break;
        }
      }
      err.stack = `${frames.join('\n')}\n${originalFrames.join('\n')}`;
    }
  }
  throw err;
}

Object.assign(assert, {
  fail,
  AssertionError,
  ok,
  equal,
  notEqual,
  deepEqual,
  notDeepEqual,
  deepStrictEqual,
  notDeepStrictEqual,
  strictEqual,
  notStrictEqual,
  throws,
  rejects,
  doesNotThrow,
  doesNotReject,
  ifError,
  match,
  doesNotMatch,
});

function strict(...args) {
  innerOk(strict, args.length, args[0], args[1]);
}

Object.assign(strict, assert, {
  equal: strictEqual,
  notEqual: notStrictEqual,
  deepEqual: deepStrictEqual,
  notDeepEqual: notDeepStrictEqual,
});
strict.strict = strict;
assert.strict = strict;

module.exports = assert;
