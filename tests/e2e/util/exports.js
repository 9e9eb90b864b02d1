// The module's export list, the small members, and the live TextEncoder/TextDecoder getters.
const util = require('util');

console.log(Object.keys(util).slice(0, 17).join(' '));
console.log(util.isArray === Array.isArray, util.isArray([]), util.isArray({ length: 0 }));
console.log(JSON.stringify(util.toUSVString('a\ud800b\udc00c')), util.toUSVString(12));
console.log(util.TextEncoder === globalThis.TextEncoder, util.TextDecoder === globalThis.TextDecoder);
const saved = globalThis.TextEncoder;
globalThis.TextEncoder = function Replaced() {};
console.log(util.TextEncoder.name);
globalThis.TextEncoder = saved;
console.log(require('node:util') === util);
