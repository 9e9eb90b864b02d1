try {
  require('./cycle_a.mjs');
  module.exports = { result: 'no error' };
} catch (err) {
  module.exports = { result: err.code };
}
