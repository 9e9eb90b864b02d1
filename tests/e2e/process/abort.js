// abort ends the process at once with code 134, without exit events.
process.on('exit', () => console.log('no exit event'));
console.log('before');
process.abort();
console.log('after');
// node-differs: node ends by raising SIGABRT (a core dump, its native stack on stderr); zelk exits at once with status 134 and no core file
