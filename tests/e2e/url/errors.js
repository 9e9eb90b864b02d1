// Errors of the url module: codes, classes, messages and the extra properties Node gives them.
const url = require('url');
function attempt(label, fn) {
  try {
    fn();
    console.log(label, 'did not throw');
  } catch (err) {
    const extra = {};
    for (const key of ['input', 'base']) if (key in err) extra[key] = err[key];
    console.log(label, '->', err.name, err.code, JSON.stringify(err.message), JSON.stringify(extra), err instanceof TypeError);
  }
}
attempt('new URL("nope")', () => new URL('nope'));
attempt('new URL("a", "bad base")', () => new URL('a', 'bad base'));
attempt('new URL("a", "urn:x")', () => new URL('a', 'urn:x'));
attempt('new URL()', () => new URL());
attempt('href setter', () => { new URL('http://h/').href = 'nope'; });
attempt('hostname setter', () => { new URL('http://h/').hostname = 'a b'; });
attempt('host setter', () => { new URL('http://h/').host = '[::1'; });
attempt('tuple of three', () => new URLSearchParams([['a', 'b', 'c']]));
attempt('tuple of one', () => new URLSearchParams([['a']]));
attempt('tuple not iterable', () => new URLSearchParams([5]));
attempt('forEach without callback', () => new URLSearchParams('a=1').forEach());
attempt('fileURLToPath(undefined)', () => url.fileURLToPath(undefined));
attempt('fileURLToPath(http)', () => url.fileURLToPath(new URL('http://h/')));
attempt('fileURLToPath(host)', () => url.fileURLToPath('file://server/share'));
attempt('fileURLToPath(%2F)', () => url.fileURLToPath('file:///a%2F..'));
attempt('pathToFileURL(null)', () => url.pathToFileURL(null));
attempt('parse(5)', () => url.parse(5));
attempt('format(undefined)', () => url.format(undefined));
attempt('resolve bad', () => url.resolve('http://h:99999/', 'x'));
