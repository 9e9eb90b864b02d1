// From the main script: ticks, then promise jobs, then a timeout that is already due, then immediates.
const order = [];
setImmediate(() => order.push('immediate'));
setTimeout(() => order.push('timeout 0'), 0);
Promise.resolve().then(() => order.push('promise'));
process.nextTick(() => order.push('tick'));
// Let the 0 ms timeout fall due before the loop starts, so the order does not depend on timing.
const start = Date.now();
while (Date.now() - start < 5);
// Later timers with one deadline run after the immediates, in the order they were set. Their 20 ms leaves
// room for a slow or busy machine to finish the first turn before they fall due.
setTimeout(() => order.push('timeout 20a'), 20);
setTimeout(() => order.push('timeout 20b'), 20);
setTimeout(() => console.log(order.join('\n')), 60);
