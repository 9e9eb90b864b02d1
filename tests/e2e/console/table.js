// console.table: index, object columns in first-seen order, a Values column for primitives, Map rows.
console.table([{ a: 1, b: 'x' }, { a: 2 }]);
console.table([1, 2]);
console.table([1, 'two', { a: 1 }, [3]]);
console.table({ r1: { c: true }, r2: { c: null, d: undefined } });
console.table(new Map([['k', { x: 1 }], [2, 'v']]));
console.table([{ a: 1, b: 2, c: 3 }, { c: 4 }], ['c', 'a']);
console.table([{ wide: '日本' }]);
console.table([{ nested: { deep: { deeper: 1 } } }]);
console.table(5);
console.table('text');
console.table(null);
console.table([]);
console.table(new Set([1,'a',{x:1}]));
try { console.table([1], 'a'); } catch (e) { console.log(e.code, e.message); }
