// With an unhandledRejection listener the program goes on and exits 0; a late handler is not reported twice.
process.on('unhandledRejection', (reason, p) => console.log('unhandled:', reason.message, p instanceof Promise));
Promise.reject(new Error('first'));
const late = Promise.reject(new Error('late'));
setTimeout(() => late.catch(() => console.log('caught late')), 10);
setTimeout(() => console.log('still running'), 20);
