exports.named = 'named export';
exports.counter = 1;
exports.bump = function bump() {
  exports.counter += 1;
};
