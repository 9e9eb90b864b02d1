// From the main script: ticks, then promise jobs, then a timeout that is already due, then immediates.
const order = [];
setImmediate(() => order.push('immediate'));
setTimeout(() => order.push('timeout 0'), 0);
Promise.resolve().then(() => order.push('promise'));
process.nextTick(() => order.push('tick'));
// Let the 1 ms timeout fall due before the loop starts, so the order does not depend on timing.
const start = Date.now();
while (Date.now() - start < 5);
setTimeout(() => order.push('timeout 1a'), 1);
setTimeout(() => order.push('timeout 1b'), 1);
setTimeout(() => console.log(order.join('\n')), 30);
