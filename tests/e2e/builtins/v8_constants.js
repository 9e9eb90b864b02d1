// v8 heap statistics and serialize/deserialize round trips (the bytes are this runtime's own format, so only
// round trips are compared), the constants module, and v8 features that are not available here.
const v8 = require('v8');
const constants = require('constants');

const stats = v8.getHeapStatistics();
console.log(Object.keys(stats).join(' '));
console.log(stats.used_heap_size > 0, stats.total_heap_size >= stats.used_heap_size, stats.heap_size_limit > 0);
const value = { n: 1, s: 'text', list: [1, 'two', null], when: new Date(5), re: /x/g, map: new Map([[1, 2]]),
  set: new Set(['a']), bytes: new Uint8Array([1, 2, 3]), big: 10n };
value.self = value;
const bytes = v8.serialize(value);
console.log(Buffer.isBuffer(bytes));
const copy = v8.deserialize(bytes);
console.log(copy, copy.self === copy, copy !== value);
try {
  v8.serialize(() => {});
} catch (err) {
  console.log('function', err.name);
}
console.log(constants.O_RDONLY, constants.ENOENT, constants.SIGTERM, constants.RTLD_LAZY, constants.PRIORITY_LOW,
  typeof constants.defaultCipherList, Object.isFrozen(constants), Object.getPrototypeOf(constants));
console.log(Object.keys(constants).length === Object.keys(require('node:constants')).length);
