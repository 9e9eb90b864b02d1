// time/timeEnd/timeLog print "label: elapsed"; missing or repeated labels give warnings, not output.
console.time();
console.timeLog();
console.timeLog('default', 'extra', { a: 1 });
console.timeEnd();
console.time('t');
console.time('t');
console.timeEnd('t');
console.timeEnd('t');
console.timeLog('gone');
console.time('100%s');
console.timeEnd('100%s');
console.log('end');
// node-differs-stderr: zelk's process warnings begin with (zelk:PID) and carry no --trace-warnings hint
