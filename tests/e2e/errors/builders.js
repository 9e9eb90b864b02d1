// The shared error builders: codes, classes and the exact message texts, "Received" clauses included.
const errors = __zelk.errors;

function show(err) {
  console.log(`${err.name} ${err.code}: ${err.message}`);
}

const longString = 'x'.repeat(30);
const typeCases = [
  ['callback', 'of type function', undefined],
  ['options.signal', 'an instance of AbortSignal', 1],
  ['last argument', 'of type function', null],
  ['data', 'of type string', longString],
  ['data', 'of type string', 'x'.repeat(26)],
  ['data', 'of type string', 12345],
  ['data', 'of type string', -0],
  ['data', 'of type string', 10n],
  ['data', 'of type string', true],
  ['data', 'of type string', Symbol('s')],
  ['data', 'of type string', new Map()],
  ['data', 'of type string', [1, 2]],
  ['data', 'of type string', new (class Widget {})()],
  ['data', 'of type string', Object.create(null)],
  ['data', 'of type string', Object.assign(Object.create(null), { a: { b: 1 } })],
  ['data', 'of type string', function load() {}],
  ['data', 'of type string', () => {}],
  ['data', 'of type string', class Named {}],
];
for (const [name, expected, actual] of typeCases) show(errors.invalidArgType(name, expected, actual));

show(errors.invalidArgValue('format', 'nope', 'must be one of: red, green'));
show(errors.invalidArgValue('encoding', { a: [1] }));
show(errors.invalidArgValue('options.mode', 'x'.repeat(3)));
show(errors.outOfRange('offset', '>= 0 && <= 3', -1));
show(errors.outOfRange('size', 'an integer', 1.5));
show(errors.outOfRange('value', '>= 0', 2n ** 70n));

const coded = errors.codeError(TypeError, 'ERR_SOMETHING', 'a message');
console.log(coded instanceof TypeError, coded.name, coded.message, JSON.stringify(Object.getOwnPropertyDescriptor(coded, 'code')));
const plain = errors.codeError(Error, 'ERR_PLAIN', 'plain');
console.log(plain.constructor === Error, plain.name, Object.keys(plain).join(','));
console.log(errors.received(undefined) + '|' + errors.received('abc') + '|' + errors.received([]));
// Builders return the error; they do not throw it.
console.log(errors.invalidArgType('x', 'of type string', 1) instanceof TypeError);
// node-differs: exercises zelk's internal error builders (__zelk.errors), which node does not have; each message is written to match node's
