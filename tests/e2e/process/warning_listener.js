// A user warning listener receives the warning object; the warning line is printed all the same.
process.on('warning', (w) => {
  console.log(w instanceof Error, w.name, w.message, w.code);
});
process.emitWarning('quiet', 'MyWarning', 'X1');
console.log('sync');
// node-differs-stderr: zelk's process warnings begin with (zelk:PID) and carry no --trace-warnings hint
