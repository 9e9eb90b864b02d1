// Inputs where a loose URL parser reads a different host from the one servers and browsers read: the WHATWG
// parser rejects or normalises them, fetch refuses what new URL refuses, and the legacy url.parse picks the
// same host as new URL for backslashes and repeated "@".
const url = require('url');

for (const text of ['http://09/', 'http://09:18081/', 'http://[zz]/', 'http://[::127.0.0.1.]/', 'http://1.2.3.4.5/',
                    'http://0x100000000/', 'http://a b/', 'http://a%2Fb/', 'http://xn--/', 'file://example:1/',
                    'http://[::1]x/', 'https://ex%00ample.com/']) {
  let shown;
  try {
    shown = `accepted as ${new URL(text).href}`;
  } catch (err) {
    shown = `${err.code} input=${JSON.stringify(err.input)}`;
  }
  console.log(JSON.stringify(text), URL.canParse(text), shown);
}

const normalised = [
  ['http://[::127.0.0.1]'],
  ['http://[0:0:0:0:0:0:0:1]:80/'],
  ['http://0x7f.1/'],
  ['http://%30x7f.0.0.1/'],
  ['http:/example.com/', 'http://example.org/foo/bar'],
  ['\u0000 http://h/\ta\nb \u001f'],
  ['HTTP://EX\u00c0MPLE.com./x'],
  ['file:c:\\foo\\bar'],
  ['file:///C|/x'],
];
for (const [input, base] of normalised) {
  const u = new URL(input, base);
  console.log(JSON.stringify(input), '->', u.href, u.origin);
}
console.log(new URL('http://[0:0:0:0:0:0:0:1]/').origin === new URL('http://[::1]/').origin);

// Setters go through the same host rules; a rejected value leaves the URL as it was.
const u = new URL('http://good.com/p');
for (const value of ['09', '[zz]', 'evil.com\\@good.com', 'a b']) {
  u.hostname = value;
  console.log(`hostname=${JSON.stringify(value)}`, u.href);
}
u.host = 'evil.com:81@good.com';
console.log(u.href);

// The legacy parser: the host ends at a backslash (read as "/") and the auth part runs to the last "@".
for (const text of ['http://evil.com\\@good.com/', 'http://a@b@c/', 'http://a\\b@c/d', 'http://x:y@evil.com@good.com/p',
                    'HTTP://User@Ex\u00c0mple.COM:8080\\a\\b?c\\d#e\\f', 'http://\u00ad/']) {
  try {
    const r = url.parse(text);
    console.log(JSON.stringify(text), r.auth, r.hostname, r.port, r.pathname, r.href);
  } catch (err) {
    console.log(JSON.stringify(text), err.code);
  }
}
// A port that is not a number still parses, with one deprecation warning for the whole process.
console.log(url.parse('http://a:b:c/').host, url.parse('http://a:b:d/').host);
// A long fragment with a newline parses in one pass and keeps the host.
const long = url.parse(`http://h.example/p#${'a'.repeat(16384)}\n${'b'.repeat(16)}`);
console.log(long.hostname, long.pathname, long.hash.length, long.hash.slice(-20));

// fetch rejects what new URL rejects, before any connection, with the URL error as the cause.
(async () => {
  for (const text of ['http://09:18081/', 'http://[zz]/', '/relative']) {
    const err = await fetch(text).then(() => null, (e) => e);
    console.log(JSON.stringify(text), err.constructor.name, err.message, err.cause.code, err.cause.input);
  }
})();
