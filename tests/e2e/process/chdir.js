// chdir changes the process directory; a failure keeps it and reports Node's rewritten message.
const start = process.cwd();
try {
  process.chdir('missing-dir-zelk');
} catch (e) {
  console.log(e.code, e.syscall, e.path === start, e.dest, e.errno < 0);
  console.log(e.message === `ENOENT: no such file or directory, chdir '${start}' -> 'missing-dir-zelk'`);
  console.log(Object.keys(e));
}
console.log(process.cwd() === start);
try {
  process.chdir(42);
} catch (e) {
  console.log(e.code, e.message);
}
process.chdir('..');
console.log(process.cwd() === start.slice(0, start.lastIndexOf('/')));
process.chdir(start);
console.log(process.cwd() === start);
