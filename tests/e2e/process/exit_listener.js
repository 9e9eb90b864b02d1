// An exit listener that changes exitCode during exit(2) decides the final code.
process.on('exit', (code) => {
  console.log('exit', code);
  process.exitCode = 6;
});
process.exit(2);
