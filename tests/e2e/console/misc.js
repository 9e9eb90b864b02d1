// The console object: one per runtime, no-op methods, clear off a terminal prints nothing.
const c = require('console');
const nc = require('node:console');
console.log(c === console, nc === console);
console.log(new console.Console(process.stdout) === console, console.Console() === console);
console.log(Object.prototype.toString.call(console));
console.log(Object.keys(console).join(','));
console.clear();
console.profile('p');
console.profileEnd('p');
console.timeStamp('t');
const log = console.log;
log('unbound call works');
// node-differs: zelk's Console constructor hands back the one global console (no console bound to other streams), and console has no context() or createTask()
