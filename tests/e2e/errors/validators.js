// The validators throw the invalid-argument error and otherwise return nothing.
const errors = __zelk.errors;

const cases = [
  ['validateFunction', () => {}],
  ['validateFunction', 'f'],
  ['validateFunction', undefined],
  ['validateString', ''],
  ['validateString', 1],
  ['validateString', new String('boxed')],
  ['validateNumber', 1],
  ['validateNumber', NaN],
  ['validateNumber', '1'],
  ['validateNumber', 1n],
  ['validateObject', {}],
  ['validateObject', new Map()],
  ['validateObject', null],
  ['validateObject', []],
  ['validateObject', () => {}],
  ['validateObject', 'str'],
];
for (const [fn, value] of cases) {
  try {
    const result = errors[fn](value, 'arg');
    console.log(`${fn}: passes, returns ${result}`);
  } catch (err) {
    console.log(`${fn}: ${err.name} ${err.code}: ${err.message}`);
  }
}
try {
  errors.validateString(5, 'options.name');
} catch (err) {
  console.log(err.message);
}
// node-differs: exercises zelk's internal validators (__zelk.errors), which node does not have; each message is written to match node's
