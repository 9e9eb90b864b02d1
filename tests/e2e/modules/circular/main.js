// Two files that require each other: the second sees the first's exports as they were at the moment of
// the cycle, and both end up loaded.
const a = require('./a');
const b = require('./b');
console.log('main: a =', JSON.stringify(a), 'b =', JSON.stringify(b));
const modA = require.cache[require.resolve('./a')];
const modB = require.cache[require.resolve('./b')];
console.log('loaded:', modA.loaded, modB.loaded);
console.log('children:', modA.children.length, modA.children[0] === modB, modB.children.length);
console.log('parents:', modA.parent === module, modB.parent === modA);
