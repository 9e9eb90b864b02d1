// path functions against a table of inputs; the expected output is what Node prints.
const path = require('path');

const cases = [
  ['resolve', ['/foo/bar', './baz']],
  ['resolve', ['/foo/bar', '/tmp/file/']],
  ['resolve', ['a', 'b', '/x']],
  ['resolve', [1, '/x']],
  ['normalize', ['/foo/bar//baz/asdf/quux/..']],
  ['normalize', ['./']],
  ['normalize', ['../a/..']],
  ['normalize', ['/..']],
  ['normalize', ['']],
  ['join', ['/foo', 'bar', 'baz/asdf', 'quux', '..']],
  ['join', ['', '']],
  ['join', []],
  ['relative', ['/data/orandea/test/aaa', '/data/orandea/impl/bbb']],
  ['relative', ['/a', '/a/b']],
  ['relative', ['/a/b', '/a']],
  ['relative', ['/', '/a']],
  ['relative', ['/a/b', '/a/b']],
  ['dirname', ['/a/b/']],
  ['dirname', ['file']],
  ['dirname', ['/a']],
  ['dirname', ['//a']],
  ['dirname', ['C:\\a\\b']],
  ['basename', ['/a/b.html', '.html']],
  ['basename', ['/a/b.html/']],
  ['basename', ['aaa', 'aaa']],
  ['basename', ['/aaa', 'aaa']],
  ['basename', ['C:\\a\\b']],
  ['extname', ['index.coffee.md']],
  ['extname', ['.index']],
  ['extname', ['.index.md']],
  ['extname', ['index.']],
  ['extname', ['..']],
  ['isAbsolute', ['/x']],
  ['isAbsolute', ['x/']],
  ['parse', ['/home/user/dir/file.txt']],
  ['parse', ['/']],
  ['parse', ['a/b/']],
  ['format', [{ root: '/', base: 'file.txt' }]],
  ['format', [{ dir: '/home', name: 'file', ext: 'txt' }]],
  ['format', [path.parse('/home/user/dir/file.txt')]],
  ['matchesGlob', ['src/a/b.js', 'src/**/*.js']],
  ['matchesGlob', ['src/b.js', 'src/**/*.js']],
  ['matchesGlob', ['a/x', 'a/**']],
];
for (const [fn, args] of cases) {
  console.log(fn, JSON.stringify(args), '=>', JSON.stringify(path[fn](...args)));
}

for (const [fn, args] of [['join', ['a', 5]], ['resolve', ['a', 5, 'b']], ['basename', ['a', 1]], ['format', [null]]]) {
  try {
    path[fn](...args);
  } catch (e) {
    console.log(fn, e.name, e.code, e.message);
  }
}
console.log(path.sep, path.delimiter, path.posix === path, path.win32 === path, require('path/posix') === path);
// node-differs-line "/ : ": zelk has no Windows path functions: path.win32 is the POSIX object
