// new URL(input[, base]): component values for a table of inputs; "throws" marks inputs that are invalid.
const cases = [
  ['HTTP://EXAMPLE.COM:80/a/./b/../c?x=1#y'],
  ['https://user:pa ss@Host.example:8443/p%20q/r?s t#u v'],
  ['http://127.1/'],
  ['http://0x7f.1/'],
  ['http://2130706433/'],
  ['http://192.168.0.257/'],
  ['http://256.0.0.1/'],
  ['http://09/'],
  ['http://0x/'],
  ['http://1.2.3.4.5/'],
  ['http://4294967296/'],
  ['http://1.2.65536/'],
  ['http://[0:0:0:0:0:0:0:1]:8080/'],
  ['http://a b/'],
  ['http://'],
  ['http:////x//y'],
  ['file:///C:/a/../b'],
  ['file://localhost/etc/hosts'],
  ['file:foo'],
  ['urn:x:y'],
  ['mailto:Someone@Example.com?subject=hi'],
  ["http://h/?a b'c#d`e"],
  ["foo://h/?a b'c"],
  ['http://us er:pa:ss@h/'],
  ['http://h:0080/'],
  ['http://h:08080/'],
  ['http://h:65536/'],
  ['http://h:/'],
  ['ws://h:80/'],
  ['wss://h:443/'],
  ['ftp://h:21/'],
  ['http://h/%2e%2E/a/%2e/b'],
  ['http://h/a\\b\\..\\c'],
  ['foo://h/a\\b'],
  ['foo:///x'],
  ['  http://h/\t\npath\r  '],
  ['http://h/é?é#é'],
  ['http://münchen.de/'],
  ['http://caf%C3%A9.fr/'],
  ['http://h/ab%zzcd'],
  ['data:text/plain,hello world'],
  ['blob:https://h:8080/uuid'],
  ['no scheme'],
  ['1http://h/'],
  ['a+b-c.d://h'],
];
const rel = [
  ['a', 'http://x/b/c?q#h'],
  ['?q2', 'http://x/b/c?q#h'],
  ['#f', 'http://x/b/c?q#h'],
  ['', 'http://x/b/c?q#h'],
  ['//y/z', 'http://x/b/c?q#h'],
  ['http:foo', 'http://x/b/c?q#h'],
  ['https:foo', 'http://x/b/c?q#h'],
  ['../../../d', 'http://x/b/c'],
  ['./', 'http://x/b/c'],
  ['\\d?e\\f#g\\h', 'http://x/b/c'],
  ['/abs', 'foo://x/b/c'],
  ['#z', 'urn:x:y'],
  ['a', 'urn:x:y'],
  ['a', 'no base'],
];
const fields = ['href', 'origin', 'protocol', 'username', 'password', 'host', 'hostname', 'port', 'pathname', 'search', 'hash'];
function show(u) {
  return fields.map((f) => `${f}=${JSON.stringify(u[f])}`).join(' ');
}
for (const [input, base] of [...cases, ...rel]) {
  const label = base === undefined ? JSON.stringify(input) : `${JSON.stringify(input)} on ${JSON.stringify(base)}`;
  try {
    console.log(label, '->', show(base === undefined ? new URL(input) : new URL(input, base)));
  } catch (err) {
    console.log(label, '-> throws', err.code);
  }
}
console.log(URL.canParse('a', 'http://x/'), URL.canParse('a'), URL.parse('a'), URL.parse('/p', 'http://x/').href);
const base = new URL('http://x/dir/');
console.log(new URL('f', base).href, new URL(new URL('http://y/z')).href, String(new URL('http://h')), JSON.stringify({ u: new URL('http://h/p') }));
