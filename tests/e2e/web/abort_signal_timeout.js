// AbortSignal.timeout aborts with a TimeoutError once its time is up, when something else keeps the process alive.
const started = Date.now();
const signal = AbortSignal.timeout(20);
signal.addEventListener('abort', () => {
  const reason = signal.reason;
  console.log('aborted', signal.aborted, reason instanceof DOMException, reason.name, reason.code, reason.message);
  console.log('not early:', Date.now() - started >= 15);
});
console.log('aborted at start', signal.aborted);
setTimeout(() => console.log('keeper done', signal.aborted), 60);
