// argv is the executable path, the absolute script path, then the extra arguments.
console.log(process.argv.length);
console.log(process.argv[0] === process.execPath);
console.log(process.argv[1].startsWith('/') && process.argv[1].endsWith('/argv.js'));
console.log(process.argv.slice(2));
console.log(process.execArgv);
