// A listener that throws or whose promise rejects is reported later as an uncaught exception; the
// dispatch goes on with the next listener and returns normally.
const seen = [];
process.on('uncaughtException', (err, origin) => {
  console.log('uncaught:', err.message, origin);
});

const target = new EventTarget();
target.addEventListener('x', () => {
  throw new Error('sync failure');
});
target.addEventListener('x', async () => {
  throw new Error('async failure');
});
target.addEventListener('x', { handleEvent() { throw new Error('handleEvent failure'); } });
target.addEventListener('x', () => seen.push('last listener ran'));
target.addEventListener('x', () => Promise.resolve('fine'));
console.log('dispatch returned', target.dispatchEvent(new Event('x')));
console.log(seen.join());
console.log('end of script');
// node-differs-line "uncaught: async failure": same report, different order: node reports a rejected listener promise before a later listener's synchronous failure; zelk reports them in listener order
