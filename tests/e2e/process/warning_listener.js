// A user warning listener receives the warning object and the default line is not printed.
process.on('warning', (w) => {
  console.log(w instanceof Error, w.name, w.message, w.code);
});
process.emitWarning('quiet', 'MyWarning', 'X1');
console.log('sync');
