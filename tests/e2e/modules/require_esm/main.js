// require() of ES modules: the namespace (with __esModule beside a default export), the "module.exports"
// export name, a package whose "exports" picks an ES module for require, top-level await refused before
// anything runs, errors thrown while evaluating, and the cycles that cannot be honoured.
const named = require('./named.mjs');
console.log(named, Object.prototype.toString.call(named));
const withDefault = require('./with_default.mjs');
console.log(withDefault, withDefault.default(), withDefault.__esModule);
console.log(require('./with_default.mjs') === withDefault, require.cache[require.resolve('./with_default.mjs')] !== undefined);
console.log(require('./as_exports.mjs'));
console.log(require('esm-only'));
for (const file of ['./tla.mjs', './throws.mjs']) {
  try {
    require(file);
  } catch (err) {
    console.log(err.code, err.message.replace(/\/\S*\//g, '/'));
  }
}
const cycle = require('./cycle_a.mjs');
console.log(cycle.fromB);
console.log(require('./cjs_cycle.cjs').error);
