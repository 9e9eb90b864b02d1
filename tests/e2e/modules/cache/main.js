// The module cache: one exports object per file, shared by every requirer; deleting an entry makes the
// next require evaluate the file again; a failed load leaves no entry behind.
const rel = (p) => p.split(__dirname).join('.');
const first = require('./counter');
const viaOther = require('./other');
console.log('same object:', first === viaOther.counter, first.runs);
const id = require.resolve('./counter');
const entry = require.cache[id];
console.log('entry:', rel(entry.id), rel(entry.filename), entry.loaded, Object.keys(require.cache).map(rel).join(' '));
console.log('children of main and other:', module.children.includes(entry), require.cache[require.resolve('./other')].children.includes(entry));
delete require.cache[id];
const second = require('./counter');
console.log('after delete:', second === first, second.runs, require.cache[id] !== entry);
globalThis.failNext = true;
try {
  require('./flaky');
} catch (err) {
  console.log('flaky failed:', err.message, require.resolve('./flaky') in require.cache);
}
globalThis.failNext = false;
console.log('flaky retried:', require('./flaky'));
