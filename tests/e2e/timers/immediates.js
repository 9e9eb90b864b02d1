// Immediates run in batches: ones queued during a batch wait for the next turn, after due timers.
const log = [];
setImmediate(() => {
  log.push('A');
  setImmediate(() => log.push('C (next batch)'));
  setTimeout(() => log.push('timeout from A'), 0);
  clearImmediate(skipped);
  const start = Date.now();
  while (Date.now() - start < 5);
});
setImmediate((x, y) => log.push(`B ${x} ${y}`), 1, 2);
const skipped = setImmediate(() => log.push('skipped ran'));
const cleared = setImmediate(() => log.push('cleared ran'));
clearImmediate(cleared);
clearImmediate(cleared);
clearImmediate(undefined);
setTimeout(() => console.log(log.join('\n')), 300);
