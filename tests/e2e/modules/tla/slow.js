console.log('slow.js start');
export let ready = 'not yet';
await new Promise((resolve) => setTimeout(resolve, 10));
ready = 'ready';
console.log('slow.js done');
