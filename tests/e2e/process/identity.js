// The fixed facts and the small methods of the process object.
console.log(process.title, process.argv0, process.platform, process.arch);
console.log(process.version === `v${process.versions.zelk}`, process.versions.quickjs, process.release);
console.log(Object.prototype.toString.call(process), typeof process.pid, process.ppid);
console.log(process.features, process.config, process.exitCode);
console.log(process.umask(), process.cpuUsage(), process.resourceUsage().maxRSS > 0);
const memory = process.memoryUsage();
console.log(Object.keys(memory), Object.values(memory).every((n) => Number.isInteger(n) && n > 0),
            memory.heapUsed <= memory.heapTotal, process.memoryUsage.rss() > 0);
console.log(Object.keys(process).includes('_exiting'), process._exiting);
console.log(process instanceof require('events'), require('process') === process, require('node:process') === process);
console.log(process.getBuiltinModule('node:path') === require('path'), process.getBuiltinModule('no-such-module'));
for (const fn of [() => console.log('kill 0', process.kill(process.pid, 0)), () => process.binding('fs')]) {
  try {
    fn();
  } catch (e) {
    console.log(e.code, e.message);
  }
}
// node-differs: zelk's own identity: process.release, versions, features, config and title name zelk
