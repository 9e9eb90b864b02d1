// The module's export list and its small members.
const util = require('util');

console.log(Object.keys(util).join(' '));
console.log(util.isArray === Array.isArray, util.isArray([]), util.isArray({ length: 0 }));
console.log(JSON.stringify(util.toUSVString('a\ud800b\udc00c')), util.toUSVString(12));
console.log(require('node:util') === util);
// node-differs-line "callbackify": zelk's util leaves out the deprecated is* checks, _extend, log, _errnoException, _exceptionWithHostPort, getSystemErrorMap/getSystemErrorName, aborted, transferableAbortSignal/Controller, parseEnv and MIMEType/MIMEParams, and adds getStringWidth
