// Delays beyond 32 bits become 1 ms with a warning on the next tick.
const t = setTimeout(() => console.log('fired', t._idleTimeout), 2147483648);
console.log('scheduled');
setTimeout(() => console.log('max delay kept', setTimeout(() => {}, 2147483647).unref()._idleTimeout), 10);
// node-differs-stderr: zelk's process warnings begin with (zelk:PID) and carry no --trace-warnings hint
