// Failures of require: the module-not-found error with its require stack, invalid ids, unknown built-ins,
// ES module graphs with top-level await and JSON syntax errors.
const rel = (p) => p.split(__dirname).join('.');
const attempts = [
  () => require('./missing'),
  () => require('missing-package'),
  () => require('./lib/nested-missing'),
  () => require(42),
  () => require(null),
  () => require(''),
  () => require('node:nope'),
  () => require('./lib/bad.json'),
  () => require('./lib/esm.mjs'),
  () => require('./lib/addon.node'),
  () => require.resolve('./missing'),
];
for (const attempt of attempts) {
  try {
    attempt();
    console.log('no error');
  } catch (err) {
    console.log(`${err.name} [${err.code}]`);
    console.log(rel(err.message).replace(/(\.json): .*/, '$1: <syntax>'));
  }
}
console.log(require.resolve('fs'), require.resolve('node:fs'), require.resolve('module'));
// node-differs-line "addon.node": by design zelk loads no native addons and says so (ERR_NOT_SUPPORTED); node tries to load the file
// node-differs-line "Error [ERR_NOT_SUPPORTED]": the error line of the addon case above
// node-differs-line "Error [ERR_DLOPEN_FAILED]": the error line of the addon case above
