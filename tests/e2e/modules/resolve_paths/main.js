// require.resolve with options.paths (each directory is a starting point, the first hit wins) and
// require.resolve.paths (the lookup directories of a request).
const rel = (p) => (typeof p === 'string' ? p.split(__dirname).join('.') : p);
const cases = [
  ['shared', ['a', 'b']],
  ['shared', ['b', 'a']],
  ['only-b', ['a', 'b']],
  ['./local', ['a', 'b']],
  ['fs', ['a']],
  ['node:fs', []],
  ['shared', []],
  ['only-b', ['a']],
];
for (const [id, paths] of cases) {
  try {
    console.log(id, JSON.stringify(paths), '->', rel(require.resolve(id, { paths: paths.map((p) => `${__dirname}/${p}`) })));
  } catch (err) {
    console.log(id, JSON.stringify(paths), '->', err.code, rel(err.message).split('\n').join(' | '));
  }
}
process.chdir(__dirname);
console.log('relative dirs', rel(require.resolve('shared', { paths: ['b'] })));
console.log('no paths', JSON.stringify(require.resolve('./main.js', {})) === JSON.stringify(__filename));
try {
  require.resolve('shared', { paths: 'a' });
} catch (err) {
  console.log(err.name, err.code, err.message);
}
console.log(require.resolve.paths('fs'), require.resolve.paths('node:path'), require.resolve.paths('./x').map(rel));
console.log(require.resolve.paths('shared').slice(0, 1).map(rel));
