// DOMException: names and their legacy codes, the options form with a cause, and the property shapes.
const names = ['IndexSizeError', 'InvalidCharacterError', 'NotFoundError', 'NotSupportedError', 'InvalidStateError',
  'SyntaxError', 'AbortError', 'TimeoutError', 'DataCloneError', 'QuotaExceededError', 'Unknown'];
for (const name of names) {
  const err = new DOMException('m', name);
  console.log(name, err.name, err.code);
}

const plain = new DOMException();
console.log(JSON.stringify(plain.message), plain.name, plain.code, plain instanceof Error,
  plain instanceof DOMException);

const withOptions = new DOMException('stopped', { name: 'AbortError', cause: 'because' });
console.log(withOptions.name, withOptions.code, withOptions.message, withOptions.cause);
const unlisted = new DOMException('x', { name: 'NoSuchName' });
console.log(unlisted.name, unlisted.code, 'cause' in unlisted);
const unnamed = new DOMException('x', {});
console.log('unnamed:', unnamed.name, unnamed.code);
const inherited = new DOMException('x', Object.create({ name: 'TimeoutError', cause: 7 }));
console.log(inherited.name, inherited.code, inherited.cause);
console.log(new DOMException('x', 20).name, new DOMException(42, 'AbortError').message);

const err = new DOMException('boom', 'AbortError');
console.log(Object.keys(err));
// name and code are getters on the prototype, not own properties.
for (const key of ['name', 'code']) {
  const d = Object.getOwnPropertyDescriptor(DOMException.prototype, key);
  console.log(key, Object.hasOwn(err, key), typeof d.get, d.set, d.enumerable, d.configurable);
}
console.log(err.stack.split('\n')[0]);
console.log(Object.prototype.toString.call(err), String(err));
// node-differs-line "unnamed:": an options object without a name gives the standard's default name "Error"; node 20 leaves the name undefined
