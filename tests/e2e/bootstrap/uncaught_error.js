// An uncaught TypeError prints the report to stderr, runs exit listeners with 1 and exits 1.
process.on('exit', (code) => console.log('exit listener', code));
console.log('before');
null.foo;
// node-differs-stderr: zelk's uncaught-error report ("Uncaught ", the inspected error, the version line) replaces node's source excerpt
