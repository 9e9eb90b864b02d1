// Once exit has begun, nextTick callbacks are dropped.
process.on('exit', () => {
  process.nextTick(() => console.log('never runs'));
  console.log('in exit');
});
process.nextTick(() => process.exit(0));
