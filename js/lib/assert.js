'use strict';
// Node's assertion functions. The exported function asserts that its argument is truthy and carries every
// assertion as a property; `strict` is a copy whose loose comparisons are the strict ones. Messages are
// built from util.inspect of the values, and deep comparisons use util's deep equality
// (internal.isDeepEqual), so util is loaded on the first failure or the first deep comparison.

// Marks "the function did not throw" apart from any value a function can throw.
const NO_EXCEPTION = Symbol('no exception');

function inspect(value) {
  return require('util').inspect(value);
}

function isDeepEqual(a, b, strict) {
  if (internal.isDeepEqual === undefined) require('util');
  return internal.isDeepEqual(a, b, strict);
}

function defaultMessage(actual, expected, operator) {
  const a = inspect(actual);
  const e = inspect(expected);
  switch (operator) {
    case 'strictEqual':
      return `Expected values to be strictly equal:\n\n${a} !== ${e}\n`;
    case 'deepStrictEqual':
      return (
        'Expected values to be strictly deep-equal:\n+ actual - expected\n\n' +
        `+ ${a.replaceAll('\n', '\n+ ')}\n- ${e.replaceAll('\n', '\n- ')}\n`
      );
    case 'notStrictEqual':
      return `Expected "actual" to be strictly unequal to: ${e}`;
    case 'notDeepStrictEqual':
      return `Expected "actual" not to be strictly deep-equal to: ${e}`;
    case '==':
      return `${a} == ${e}`;
    case '!=':
      return `${a} != ${e}`;
    case 'deepEqual':
      return `Expected values to be loosely deep-equal:\n\n${a}\n\nshould loosely deep-equal\n\n${e}`;
    case 'fail':
      return 'Failed';
    default:
      return `${a} ${operator} ${e}`;
  }
}

class AssertionError extends Error {
  constructor(options) {
    internal.errors.validateObject(options, 'options');
    const { message, actual, expected, operator, stackStartFn } = options;
    super(message !== undefined ? String(message) : defaultMessage(actual, expected, operator));
    // Like Node, the stack's first line carries the code while `name` itself stays plain: the stack takes
    // the name it sees when first read, so it is read below before the plain name is set.
    Object.defineProperty(this, 'name', {
      value: 'AssertionError [ERR_ASSERTION]',
      enumerable: false,
      writable: true,
      configurable: true,
    });
    this.generatedMessage = message === undefined;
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

function innerOk(stackStartFn, argCount, value, message) {
  if (value) return;
  const generated = message == null;
  if (argCount === 0) {
    message = 'No value argument passed to `assert.ok()`';
  } else if (message == null) {
    message = `The expression evaluated to a falsy value:\n\n  assert(${inspect(value)})\n`;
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

// Whether a thrown value or rejection reason satisfies the `expected` of throws and rejects.
function matchesExpected(error, expected) {
  if (expected === undefined) return true;
  if (typeof expected === 'function') {
    if (expected.prototype !== undefined && error instanceof expected) return true;
    if (expected === Error || Object.prototype.isPrototypeOf.call(Error, expected)) return false;
    return Reflect.apply(expected, {}, [error]) === true;
  }
  if (expected instanceof RegExp) return RegExp.prototype.test.call(expected, String(error));
  if (typeof expected === 'object') {
    const keys = Object.keys(expected);
    // An Error's name and message are not enumerable, yet they are what an expected Error describes.
    if (expected instanceof Error) keys.push('name', 'message');
    for (const key of keys) {
      const want = expected[key];
      const have = error[key];
      if (want instanceof RegExp && typeof have === 'string') {
        if (!RegExp.prototype.test.call(want, have)) return false;
      } else if (!isDeepEqual(have, want, true)) {
        return false;
      }
    }
    return true;
  }
  return false;
}

function throws(fn, expected, message) {
  internal.errors.validateFunction(fn, 'fn');
  if (typeof expected === 'string') {
    message = expected;
    expected = undefined;
  }
  let caught = NO_EXCEPTION;
  try {
    fn();
  } catch (error) {
    caught = error;
  }
  if (caught === NO_EXCEPTION) {
    raise(message || 'Missing expected exception.', undefined, expected, 'throws', throws);
  }
  if (!matchesExpected(caught, expected)) throw caught;
}

function unwantedMessage(what, error) {
  return `Got unwanted ${what}.\nActual message: "${error && error.message}"`;
}

// The message argument is ignored, as in the table of messages: the report always names the exception.
function doesNotThrow(fn, message) {
  internal.errors.validateFunction(fn, 'fn');
  try {
    fn();
  } catch (error) {
    throw new AssertionError({
      message: unwantedMessage('exception', error),
      actual: error,
      expected: undefined,
      operator: 'doesNotThrow',
      stackStartFn: doesNotThrow,
    });
  }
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

async function rejects(promiseOrFn, expected, message) {
  if (typeof expected === 'string') {
    message = expected;
    expected = undefined;
  }
  const reason = await settle(promiseOrFn);
  if (reason === NO_EXCEPTION) {
    raise(message || 'Missing expected rejection.', undefined, expected, 'rejects', rejects);
  }
  if (!matchesExpected(reason, expected)) throw reason;
}

async function doesNotReject(promiseOrFn, message) {
  const reason = await settle(promiseOrFn);
  if (reason === NO_EXCEPTION) return;
  raise(message || unwantedMessage('rejection', reason), reason, undefined, 'doesNotReject', doesNotReject);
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
