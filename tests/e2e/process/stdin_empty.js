// Empty standard input: no "data", only "end" and "close".
process.stdin.on('data', () => console.log('data'));
process.stdin.on('end', () => console.log('end'));
process.stdin.on('close', () => console.log('close'));
