// exit() without a code uses exitCode; nothing queued runs after it.
process.on('exit', (code) => {
  console.log('exit listener', code, process.exitCode);
});
process.exitCode = 5;
setTimeout(() => console.log('never'), 0);
process.nextTick(() => console.log('never either'));
process.exit();
console.log('not reached');
