// fileURLToPath and pathToFileURL on POSIX paths, including characters that need escaping, and their
// failures with Node's codes.
const { fileURLToPath, pathToFileURL } = require('url');
const toPath = [
  'file:///tmp/a%20b',
  'file://localhost/tmp/a%20b',
  new URL('file:///tmp/%E2%82%AC/x.js'),
  'file:///tmp/a%23b%3Fc?query#hash',
  'file:///',
  { href: 'file:///from/object' },
  'file://host/x',
  'file:///a%2Fb',
  'file:///a%2fb',
  'https://x/',
  'file:///bad%E0%A4%A',
  'not a url',
];
for (const input of toPath) {
  try {
    console.log(JSON.stringify(String(input.href || input)), '->', JSON.stringify(fileURLToPath(input)));
  } catch (err) {
    console.log(JSON.stringify(String(input.href || input)), '-> throws', err.name, err.code || '', err.code ? err.message : '');
  }
}
const toUrl = ['/tmp/a#b', '/tmp/dir/', '/tmp/q?x', '/tmp/sp ace/%/é', '/tmp/back\\slash', '/a/../b/./c', '/'];
for (const p of toUrl) {
  const url = pathToFileURL(p);
  console.log(JSON.stringify(p), '->', url.href, url.pathname, url instanceof URL, fileURLToPath(url) === require('path').resolve(p) + (p.endsWith('/') && p !== '/' ? '/' : ''));
}
const rel = pathToFileURL('rel/x.js');
console.log(rel.href === 'file://' + process.cwd() + '/rel/x.js', pathToFileURL('d/').href.endsWith('/d/'));
try {
  pathToFileURL(42);
} catch (err) {
  console.log(err.code, err.message);
}
