function answer() {
  return 42;
}
answer.x = 'x property';
module.exports = answer;
