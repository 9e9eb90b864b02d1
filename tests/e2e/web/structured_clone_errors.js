// structuredClone of errors (class by name, message, stack, cause) and the DataCloneError of values it refuses.
const kinds = [new Error('e'), new TypeError('t'), new RangeError('r'), new SyntaxError('s'), new URIError('u'),
  new EvalError('v'), new ReferenceError('f')];
for (const err of kinds) {
  const copy = structuredClone(err);
  console.log(copy.constructor.name, copy.name, copy.message, copy !== err, copy.stack === err.stack);
}

// The class follows the name; unknown names become Error, and other own properties are not copied.
const custom = new Error('custom');
custom.name = 'RangeError';
custom.code = 'E_CODE';
const customCopy = structuredClone(custom);
console.log(customCopy instanceof RangeError, customCopy.code);
class MyError extends Error {}
const mine = structuredClone(new MyError('mine'));
console.log(mine.constructor.name, mine.message);

// A cause is cloned too, including a cause that is the error itself.
const withCause = new Error('outer', { cause: { detail: 1 } });
const causeCopy = structuredClone(withCause);
console.log(causeCopy.cause, causeCopy.cause !== withCause.cause, Object.keys(causeCopy));
const loop = new Error('loop');
loop.cause = loop;
try {
  const loopCopy = structuredClone(loop);
  console.log('self cause:', loopCopy.cause === loopCopy, loopCopy !== loop);
} catch (err) {
  console.log('self cause:', err.message);
}
console.log('cause' in structuredClone(new Error('none')));

// Values that cannot be cloned, alone and nested.
const cases = [
  () => 1,
  function named() {},
  Symbol('tag'),
  Promise.resolve(1),
  new WeakMap(),
  new WeakSet(),
  { nested: { fn() {} } },
  [Symbol.iterator],
];
for (const value of cases) {
  try {
    structuredClone(value);
    console.log('cloned?');
  } catch (err) {
    console.log(err instanceof DOMException, err.name, err.code, err.message);
  }
}
// node-differs-line "self cause:": node 20 fails to read back an error that is its own cause ("Unable to deserialize cloned data"); zelk clones the cycle
