'use strict';
// Node-style argument errors shared by every built-in module. The bootstrap installs this module's exports
// as `internal.errors` before any other module loads, so nothing here may load another module eagerly:
// "util" (for the inspected values in messages) is required only while a message is being built.

// Received clauses longer than this show only their first kReceivedKeep characters and "...".
const kReceivedMax = 28;
const kReceivedKeep = 25;

let inspectFn;

function lazyInspect(value, options) {
  if (inspectFn === undefined) inspectFn = internal.require('util').inspect;
  return options === undefined ? inspectFn(value) : inspectFn(value, options);
}

function codeError(Base, code, message) {
  const err = new Base(message);
  err.code = code;
  return err;
}

// The stack of an argument error starts at the function that asked for it, as with Node's own errors: the
// frames of the builders and validators below are left out. (codeError keeps the engine's stack, whose head
// follows a `name` that callers often set afterwards.)
function fromCaller(err, builder) {
  if (typeof Error.captureStackTrace === 'function') Error.captureStackTrace(err, builder);
  return err;
}

// The name of a value's constructor, or '' when it has none or reading it throws.
function constructorName(value) {
  try {
    const ctor = value.constructor;
    if (ctor === null || ctor === undefined) return '';
    const name = ctor.name;
    return name ? String(name) : '';
  } catch {
    return '';
  }
}

function received(value) {
  if (value === null || value === undefined) return ` Received ${value}`;
  // An anonymous function gives "Received function " with its empty name, as Node 20 prints it.
  if (typeof value === 'function') return ` Received function ${value.name}`;
  if (typeof value === 'object') {
    const name = constructorName(value);
    if (name !== '') return ` Received an instance of ${name}`;
    return ` Received ${lazyInspect(value, { depth: -1 })}`;
  }
  let shown = lazyInspect(value, { colors: false });
  if (shown.length > kReceivedMax) shown = `${shown.slice(0, kReceivedKeep)}...`;
  return ` Received type ${typeof value} (${shown})`;
}

function invalidArgType(name, expected, actual) {
  let what;
  if (name.endsWith(' argument')) {
    what = name;
  } else {
    what = `"${name}" ${name.includes('.') ? 'property' : 'argument'}`;
  }
  return fromCaller(codeError(TypeError, 'ERR_INVALID_ARG_TYPE', `The ${what} must be ${expected}.${received(actual)}`),
                    invalidArgType);
}

function invalidArgValue(name, value, reason = 'is invalid') {
  const type = name.includes('.') ? 'property' : 'argument';
  return fromCaller(codeError(TypeError, 'ERR_INVALID_ARG_VALUE',
                              `The ${type} '${name}' ${reason}. Received ${lazyInspect(value)}`), invalidArgValue);
}

function addNumericalSeparator(val) {
  let res = '';
  let i = val.length;
  const start = val[0] === '-' ? 1 : 0;
  for (; i >= start + 4; i -= 3) res = `_${val.slice(i - 3, i)}${res}`;
  return `${val.slice(0, i)}${res}`;
}

// Integers beyond 2**32 are shown with digit separators, bigints with their n, as in Node.
function outOfRangeReceived(value) {
  if (Number.isInteger(value) && Math.abs(value) > 2 ** 32) return addNumericalSeparator(String(value));
  if (typeof value === 'bigint') {
    const text = String(value);
    return `${value > 2n ** 32n || value < -(2n ** 32n) ? addNumericalSeparator(text) : text}n`;
  }
  return lazyInspect(value);
}

function outOfRange(name, range, value) {
  const message = `The value of "${name}" is out of range. It must be ${range}. Received ${outOfRangeReceived(value)}`;
  return fromCaller(codeError(RangeError, 'ERR_OUT_OF_RANGE', message), outOfRange);
}

function validateFunction(value, name) {
  if (typeof value !== 'function') throw fromCaller(invalidArgType(name, 'of type function', value), validateFunction);
}

function validateString(value, name) {
  if (typeof value !== 'string') throw fromCaller(invalidArgType(name, 'of type string', value), validateString);
}

function validateNumber(value, name) {
  if (typeof value !== 'number') throw fromCaller(invalidArgType(name, 'of type number', value), validateNumber);
}

function validateObject(value, name) {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) {
    throw fromCaller(invalidArgType(name, 'of type object', value), validateObject);
  }
}

module.exports = {
  codeError,
  received,
  invalidArgType,
  invalidArgValue,
  outOfRange,
  validateFunction,
  validateString,
  validateNumber,
  validateObject,
};
