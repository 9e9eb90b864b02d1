// A CommonJS main loading ES modules with import(): the namespace, a module shared with a second import,
// a CommonJS file seen through import() (same exports object as require), and a missing file.
const rel = (p) => p.split(__dirname).join('.');
async function main() {
  const ns = await import('./lib/esm.mjs');
  console.log(ns.default, ns.answer, Object.keys(ns).join(','));
  console.log('same namespace:', ns === (await import('./lib/esm.mjs')));
  const viaImport = await import('./lib/plain.js');
  console.log('cjs default:', viaImport.default === require('./lib/plain.js'), viaImport.greeting);
  const fs = await import('node:fs');
  console.log('builtin:', fs.default === require('fs'), typeof fs.readFileSync);
  try {
    await import('./lib/missing.mjs');
  } catch (err) {
    console.log(err.code, rel(err.message));
  }
}
main();
