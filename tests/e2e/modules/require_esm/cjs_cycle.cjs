exports.early = 1;
try {
  require('./imports_cjs_cycle.mjs');
} catch (err) {
  exports.error = err.code;
}
