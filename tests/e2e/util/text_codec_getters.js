// util.TextEncoder and util.TextDecoder are the built-in classes, whatever the globals hold.
const util = require('util');

const original = Object.getOwnPropertyDescriptor(globalThis, 'TextEncoder');
globalThis.TextEncoder = function Replaced() {};
console.log(util.TextEncoder.name);
Object.defineProperty(globalThis, 'TextEncoder', original);
console.log(util.TextEncoder === globalThis.TextEncoder, util.TextDecoder === globalThis.TextDecoder);
console.log(typeof util.TextEncoder, typeof util.TextDecoder);
