// Piped standard input arrives as one Buffer through "data", then "end" and "close".
process.stdin.on('data', (d) => console.log('data', Buffer.isBuffer(d), d.length, d));
process.stdin.on('end', () => console.log('end'));
process.stdin.on('close', () => console.log('close'));
console.log('sync', process.stdin.isTTY, process.stdin.fd);
