// Without exit(), beforeExit and exit run at the end and exitCode becomes the process's code.
process.on('beforeExit', (code) => console.log('beforeExit', code));
process.on('exit', (code) => console.log('exit', code));
process.exitCode = 3;
console.log('main');
