// Plug-ins load in path order (a.mjs, b.js, then c's index.js) before the main program; other files are skipped.
console.log('main', require('zelk').plugins.map((p) => p.name).join(','));
// node-differs: --plugins is zelk's own option
