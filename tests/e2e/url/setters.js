// URL setters: each row sets one attribute on a fresh URL and prints the resulting href and attribute
// (or the error code when the setter throws).
const rows = [
  ['http://h/', 'port', '8080abc'],
  ['http://h:8080/', 'port', '99999'],
  ['http://h:8080/', 'port', 'abc'],
  ['http://h:8080/', 'port', ''],
  ['http://h/', 'port', '80'],
  ['https://h:8080/', 'port', 443],
  ['http://h/', 'protocol', 'https:ignored'],
  ['http://h:443/', 'protocol', 'HTTPS'],
  ['http://h/', 'protocol', 'foo'],
  ['foo://h/', 'protocol', 'http'],
  ['foo://h/', 'protocol', 'bar+baz'],
  ['http://h/', 'protocol', '1x'],
  ['file:///tmp/x', 'protocol', 'http'],
  ['http://h/', 'username', 'a b:c@d'],
  ['http://h/', 'password', 'p@ss/w'],
  ['http://u:p@h/', 'username', ''],
  ['http://h:1/p', 'host', 'Other.Example:8080/ignored'],
  ['http://h:1/p', 'host', 'other'],
  ['http://h:1/p', 'host', 'other:'],
  ['http://h/p', 'host', '[::1]:99'],
  ['http://h/p', 'host', ''],
  ['http://h/p', 'host', 'a b'],
  ['mailto:x@y', 'host', 'z'],
  ['http://h/p', 'hostname', 'EXAMPLE.org'],
  ['http://h/p', 'hostname', '0x7f.1'],
  ['http://h/p', 'hostname', 'a b'],
  ['http://h/p', 'hostname', 'h:1'],
  ['file://h/p', 'hostname', ''],
  ['file://h/p', 'hostname', 'localhost'],
  ['foo://h/p', 'hostname', 'Some%20Host'],
  ['foo://h/p', 'hostname', 'a/b'],
  ['http://h/a/b', 'pathname', 'x y/../z?#'],
  ['http://h/a/b', 'pathname', 'c\\d'],
  ['urn:x:y', 'pathname', 'z'],
  ['foo:/a', 'pathname', '//b'],
  ['http://h/?old', 'search', '?a b\'c'],
  ['foo://h/?old', 'search', "a b'c"],
  ['http://h/?old', 'search', ''],
  ['http://h/?old', 'search', '?'],
  ['http://h/#old', 'hash', '#a b`c'],
  ['http://h/#old', 'hash', ''],
  ['http://h/#old', 'hash', '#'],
  ['http://h/', 'href', 'https://other/x'],
  ['http://h/', 'href', 'not a url'],
  ['http://h/', 'href', ' http://padded/'],
];
for (const [href, attr, value] of rows) {
  const url = new URL(href);
  let outcome;
  try {
    url[attr] = value;
    outcome = JSON.stringify(url[attr]);
  } catch (err) {
    outcome = `throws ${err.code} input=${JSON.stringify(err.input)}`;
  }
  console.log(`${href} ${attr}=${JSON.stringify(value)} -> ${url.href} ${outcome}`);
}
