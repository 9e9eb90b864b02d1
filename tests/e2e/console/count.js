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
