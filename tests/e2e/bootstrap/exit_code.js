// process.exitCode decides the exit code; process.exit inside a timer stops everything at once.
process.exitCode = 3;
process.on('beforeExit', (code) => console.log('beforeExit', code));
process.on('exit', (code) => console.log('exit', code));
setTimeout(() => {
  console.log('timer');
  process.exit(4);
  console.log('never printed');
}, 1);
setTimeout(() => console.log('never runs'), 50);
