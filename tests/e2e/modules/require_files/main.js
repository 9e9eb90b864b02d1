// Requiring files: extension probing order, JSON, .cjs, directory indexes and package.json "main".
const rel = (p) => p.split(__dirname).join('.');
const cases = [
  './lib/plain',          // plain.js
  './lib/plain.js',
  './lib/data',           // data.json
  './lib/common',         // common.cjs
  './lib/order',          // order.js wins over order.json and order.cjs
  './probe/withmain',     // package.json main without extension
  './probe/indexdir',     // index.js
  './probe/mainfallback', // main names a missing file: falls back to index.js
  './probe/jsonindex',    // index.json
  './lib/',
  __dirname + '/lib/plain',
];
for (const id of cases) {
  try {
    const resolved = require.resolve(id);
    console.log(id.startsWith('/') ? rel(id) : id, '->', rel(resolved), JSON.stringify(require(id)));
  } catch (err) {
    console.log(id, '->', err.code);
  }
}
console.log(require('./lib/plain') === require('./lib/plain.js'));
console.log(typeof require.resolve, typeof require.cache, require.main === module, module.id);
console.log(rel(module.filename), rel(module.path), module.loaded, module.children.length);
console.log(rel(__filename), rel(__dirname), this === module.exports);
// node-differs-line "./lib/common ->": by design zelk's require also tries .cjs and .mjs after .js and .json; node finds no ./lib/common
// node-differs-line "./main.js . false": follows from the .cjs line above: one more child module
