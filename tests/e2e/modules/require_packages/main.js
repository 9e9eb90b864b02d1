// node_modules packages: main, exports with conditions and patterns, dual packages, scoped names, and the
// walk up the directory chain.
const rel = (p) => p.split(__dirname).join('.');
const ids = [
  'withmain',
  'withmain/lib/other',
  '@scope/pkg',
  '@scope/pkg/extra.js',
  'dual',
  'dual/feature',
  'patterns/feat/a',
  'patterns/feat/deep/b',
  'nested',
  'plain',
];
for (const id of ids) {
  console.log(id, '->', rel(require.resolve(id)), JSON.stringify(require(id)));
}
console.log(require('./sub/deep/from-deep.js'));
for (const id of ['dual/dist/esm.mjs', 'dual/package.json', 'patterns/src/feat/a.js', 'nope-pkg']) {
  try {
    require(id);
  } catch (err) {
    console.log(id, err.code, rel(err.message).split('\n')[0]);
  }
}
