// Package "imports": "#name" specifiers map through the nearest package.json, with conditions in document
// order, "*" patterns and bare package targets; a package in node_modules uses its own map.
const rel = (p) => p.split(__dirname).join('.');
for (const id of ['#util', '#cond', '#feat/a', '#dep', 'inner']) {
  console.log(id, '->', rel(require.resolve(id)), require(id));
}
for (const id of ['#own', '#nope', '#missing', '#', '#feat/b']) {
  try {
    require(id);
  } catch (err) {
    console.log(id, err.name, err.code, rel(err.message.split('\n')[0]));
  }
}
(async () => {
  for (const id of ['#cond', '#util', '#nope']) {
    try {
      const ns = await import(id);
      console.log('import', id, ns.default);
    } catch (err) {
      console.log('import', id, err.name, err.code, rel(err.message));
    }
  }
})();
