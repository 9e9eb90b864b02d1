// warn and error write to standard error; order between the streams follows the calls.
console.log('out 1');
console.warn('warn %s', 'x');
console.error(new Error('boom').message);
console.log('out 2');
