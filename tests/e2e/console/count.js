// count keeps one counter per label text; countReset starts it again and is silent for unknown labels.
console.count();
console.count();
console.count('default');
console.count(undefined);
console.count(null);
console.count('null');
console.countReset();
console.countReset('never');
console.count();
console.count({ toString() { return 'obj'; } });
// node-differs-stderr: zelk's process warnings begin with (zelk:PID) and carry no --trace-warnings hint
