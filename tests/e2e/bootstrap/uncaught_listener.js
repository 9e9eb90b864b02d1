// uncaughtException listeners get the error and origin; a throwing listener ends the program with 7.
let n = 0;
process.on('uncaughtException', (err, origin) => {
  console.log('caught', err.message, origin);
  if (++n === 2) throw new Error('listener failed');
});
setTimeout(() => { throw new Error('from timer'); }, 1);
setTimeout(() => Promise.reject(new Error('from promise')), 5);
// node-differs-stderr: zelk's uncaught-error report ("Uncaught ", the inspected error, the version line) replaces node's source excerpt
