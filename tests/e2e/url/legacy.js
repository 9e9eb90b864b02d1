// The legacy url.parse, url.format and url.resolve.
const url = require('url');
const parseCases = [
  'HTTP://user:pass@HOST.com:8080/p/a/t/h?query=string#hash',
  'http://[::1]:8080/x',
  'a/b?x',
  'http://h',
  'foo://h',
  '//h/p',
  '/only/path?q#f',
  'mailto:user@example.com',
  'http:host:80/x',
  '  https://trim.me/  ',
  'http://u%20x:p@h/',
  'http://h:/p',
  '?q=1',
  '#frag',
  '',
  'http://h/#a\nb',
];
for (const text of parseCases) {
  const r = url.parse(text);
  console.log(JSON.stringify(text), '->', JSON.stringify(r));
}
console.log(url.parse('http://h/p?a=1&a=2&b', true).query, url.parse('http://h/p', true).query);
console.log(Object.keys(url.parse('x')).join(','));
try {
  url.parse('http://%zz@h/');
} catch (err) {
  console.log(err.name);
}

const formatCases = [
  { protocol: 'http', host: 'h', pathname: '/x' },
  { protocol: 'http:', hostname: 'h', port: 8080, pathname: '/x', query: { a: [1, 2] } },
  { protocol: 'https', hostname: 'h', search: 'q=1', query: { ignored: 1 }, hash: 'f' },
  { protocol: 'mailto', pathname: 'a@b' },
  { protocol: 'foo', host: 'h', pathname: '/x' },
  { protocol: 'foo', slashes: true, host: 'h' },
  { host: 'h', pathname: '/x' },
  { protocol: 'http', auth: 'us er:pa:ss', host: 'h' },
  { pathname: '/p', query: {} },
  {},
  'HTTP://H/p?q#f',
  new URL('http://h/x?y#z'),
];
for (const obj of formatCases) console.log(JSON.stringify(obj), '->', JSON.stringify(url.format(obj)));
for (const bad of [null, 5]) {
  try {
    url.format(bad);
  } catch (err) {
    console.log(err.code, err.message);
  }
}

const resolveCases = [
  ['http://h/a/b', 'c'],
  ['http://h/a/b', '/c'],
  ['http://h/a/b', '//other/c'],
  ['http://h/a/b', 'https://x/y'],
  ['http://h/a/b?q#f', ''],
  ['http://h/a/b', '../../../c'],
  ['one/two/three', 'four'],
  ['/one/two/three', 'four'],
  ['/one/two/three', '../four'],
  ['one/two/', './four?x#y'],
  ['', 'x'],
  ['/a', '/b'],
  ['/', 'x'],
  ['a/b', '../../c'],
  ['mailto:a@b', 'c@d'],
  ['http://a/b', 'https:x'],
  ['http://h:99999/', 'x'],
];
for (const [from, to] of resolveCases) console.log(JSON.stringify(from), JSON.stringify(to), '->', JSON.stringify(url.resolve(from, to)));
console.log(url.domainToUnicode('xn--mnchen-3ya.de'), url.domainToUnicode(42), url.domainToASCII('München.DE'), url.domainToASCII('a\u3002b\uff0ec\uff61d'));
console.log(url.resolveObject('http://a/b/c', '../d').href, url.resolveObject('', 'x'), url.parse('http://h/x') instanceof url.Url);
console.log(url.urlToHttpOptions(new URL('http://u:p%20q@[::1]:81/a?b#c')));
// domainToASCII/domainToUnicode read the text as a special URL's host: IPv4 forms normalise, bad hosts give "".
for (const d of ['', 'xn--', 'xn--i\u00f1valid.com', '09', '0x7f.1', '[::1]', 'ex ample', 'fa\u00df.de', 'xn--fa-hia.de', '\u00ad', 'a/b', '1.2.3.4.5']) {
  console.log(JSON.stringify(d), JSON.stringify(url.domainToASCII(d)), JSON.stringify(url.domainToUnicode(d)));
}
