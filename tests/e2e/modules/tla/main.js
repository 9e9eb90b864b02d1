// Top-level await: a dependency that awaits finishes before the importer's body runs; the main module
// awaits timers and promises in order.
import { ready } from './slow.js';

console.log('main body, dependency', ready);
const fromTimer = await new Promise((resolve) => setTimeout(() => resolve('timer value'), 20));
console.log('after timer:', fromTimer);
const { late } = await import('./late.js');
console.log('after import():', late);
queueMicrotask(() => console.log('microtask after main finished its awaits'));
console.log('main done');
