// The timer of AbortSignal.timeout does not keep the process alive on its own.
const signal = AbortSignal.timeout(60000);
signal.addEventListener('abort', () => console.log('never printed'));
process.on('exit', () => console.log('exit, aborted:', signal.aborted));
console.log('end of script');
