// util, last part: the module's one export object. The names of inspectExports (from 10_inspect.js) take
// their documented places in the list; any further names it defines follow at the end.
const utilExports = {
  inspect: undefined,
  format: undefined,
  formatWithOptions: undefined,
  promisify,
  callbackify,
  inherits,
  deprecate,
  debuglog,
  debug: debuglog,
  isDeepStrictEqual,
  types,
  stripVTControlCharacters: undefined,
  styleText,
  parseArgs,
  getStringWidth: undefined,
  isArray: Array.isArray,
  toUSVString,
  ...inspectExports,
};
for (const name of Object.keys(utilExports)) {
  if (utilExports[name] === undefined) delete utilExports[name];
}
// The web encoders are the built-in classes (loaded on first access), even when a program replaces the
// globals, as in Node.
Object.defineProperty(utilExports, 'TextEncoder', {
  get() {
    return internal.require('_web').TextEncoder;
  },
  enumerable: true,
  configurable: true,
});
Object.defineProperty(utilExports, 'TextDecoder', {
  get() {
    return internal.require('_web').TextDecoder;
  },
  enumerable: true,
  configurable: true,
});

module.exports = utilExports;
