// abort ends the process at once with code 134, without exit events.
process.on('exit', () => console.log('no exit event'));
console.log('before');
process.abort();
console.log('after');
