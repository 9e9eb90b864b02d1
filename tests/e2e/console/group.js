// Group indentation: two spaces per level, applied after every line feed, never below zero.
console.group('A');
console.log('x\ny');
console.groupCollapsed();
console.warn('deep');
console.table([1]);
console.groupEnd();
console.log('back');
console.groupEnd();
console.groupEnd();
console.groupEnd();
console.log('flush');
console.group('B', 1);
console.groupEnd();
console.log(console.groupCollapsed === console.group);
