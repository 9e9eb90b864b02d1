// The "module" built-in: the Module class, createRequire (path, file: URL string, URL object, directory
// with a trailing slash), builtinModules and isBuiltin.
const Module = require('module');
console.log(Module === require('node:module'), Module.Module === Module, typeof Module.createRequire);
console.log(['node:fs', 'fs/promises', 'module', '_web', '_process', 'nope', 'node:nope'].map(Module.isBuiltin).join(' '));
console.log(Module.builtinModules.includes('fs'), Module.builtinModules.includes('path'), Module.builtinModules.some((n) => n.startsWith('node:')));
const m = new Module('x');
console.log(m.id, m.path, m.filename, m.loaded, m.children.length, Array.isArray(m.paths), JSON.stringify(m.exports));
const child = new Module('/tmp/dir/child.js', m);
console.log(child.path, m.children[0] === child, child.parent === m, Object.keys(child).includes('parent'));
const me = __filename.slice(__dirname.length + 1);
for (const from of [__filename, 'file://' + __filename, new URL('file://' + __filename), __dirname + '/']) {
  const req = Module.createRequire(from);
  console.log(typeof from, req.resolve('./' + me) === __filename, req('./' + me) === module.exports, req('fs') === require('fs'));
}
console.log(module instanceof Module, typeof module.require, module.require('fs') === require('fs'));
