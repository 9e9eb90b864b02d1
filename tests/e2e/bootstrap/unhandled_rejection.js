// A promise rejected with a non-error and no handler ends the program with UnhandledPromiseRejection.
process.on('exit', (code) => console.log('exit', code));
Promise.reject(42);
// node-differs-stderr: zelk's uncaught-error report ("Uncaught ", the inspected error, the version line) replaces node's source excerpt
