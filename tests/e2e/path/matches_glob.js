// matchesGlob: a table of patterns and paths.
const { matchesGlob } = require('path');
const cases = [
  ['a/x', 'a/**'], ['a', 'a/**'], ['a/', 'a/**'], ['a/b/c', 'a/**'], ['a/b/c', 'a/**/c'], ['a/c', 'a/**/c'],
  ['a/.b/c', 'a/**/c'], ['a/.b', 'a/*'], ['a/.b', 'a/.*'], ['.a', '*'], ['a/b', '*'], ['ab', 'a?'], ['a/b', 'a?b'],
  ['abc', 'a[bc]c'], ['adc', 'a[!bc]c'], ['adc', 'a[^bc]c'], ['a-c', 'a[a-z]c'], ['-', '[a-]'], ['a5', 'a[[:digit:]]'],
  ['x.js', '*.{js,ts}'], ['x.md', '*.{js,ts}'], ['a1', 'a{1..3}'], ['a{b}', 'a{b}'], ['a/b', '{a,c}/{b,d}'],
  ['a\0b', 'a\0b'], ['ab', 'a\0b'], ['a/b/c', 'a\0c'], ['a*b', 'a\\*b'], ['a/b', 'a\\b'],
  ['/a/b', '/a/*'], ['a/b', '/a/*'], ['a/b/', 'a/b'], ['a/b', 'a/b/'], ['a//b', 'a/b'], ['', ''], ['a', ''],
  ['.', '*'], ['..', '*'], ['a/../b', 'a/*/b'], ['.a/b', '**'], ['x/y/z', '**/z'], ['z', '**/z'],
  ['a/b', 'a/**/**/b'], ['a.js', '!(*.ts)'], ['a.ts', '!(*.ts)'], ['abab', '+(ab)'], ['[a', '[a'], ['#a', '#a'],
];
for (const [path, pattern] of cases) console.log(JSON.stringify(path), JSON.stringify(pattern), matchesGlob(path, pattern));
try {
  matchesGlob('a', 1);
} catch (err) {
  console.log(err.code, err.message);
}
