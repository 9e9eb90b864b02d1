// Run by stdout_epipe.js with its standard output a pipe whose reader has exited.
const mode = process.argv[2];
if (mode === 'listener') {
  process.stdout.on('error', (e) => {
    process.stderr.write(`error ${e.code} ${e.syscall} ${e.message}\n`);
    process.exit(3);
  });
}
setTimeout(() => {
  if (mode === 'write') process.stdout.write('late\n');
  else console.log('late');
}, 300);
