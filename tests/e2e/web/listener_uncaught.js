// Without an uncaughtException listener, a throwing event listener ends the process after the dispatch
// and the rest of the script have run.
const target = new EventTarget();
target.addEventListener('x', () => {
  throw new TypeError('listener failed');
});
target.addEventListener('x', () => console.log('second listener'));
target.dispatchEvent(new Event('x'));
console.log('after dispatch');
setTimeout(() => console.log('never printed'), 0);
// node-differs-stderr: zelk's uncaught-error report ("Uncaught ", the inspected error, the version line) replaces node's source excerpt
