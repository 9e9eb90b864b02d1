// console.trace prints "Trace: " and the formatted message, then the caller's frames (not trace's own).
Error.stackTraceLimit = 1;
function caller() {
  console.trace('at %s', 'caller', 2);
}
caller();
console.group();
caller();
console.groupEnd();
console.log('done');
