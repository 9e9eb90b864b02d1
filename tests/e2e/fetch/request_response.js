// Request and Response construction: defaults, inheritance from a source request, status checks, clones
// and the static constructors.
function attempt(label, fn) {
  try {
    const value = fn();
    console.log(label, 'ok', value);
  } catch (err) {
    console.log(label, err.constructor.name, err.code, err.message);
  }
}

const plain = new Request('http://Example.test:80/a/../b?x#h');
console.log(plain.url, plain.method, plain.redirect, plain.signal.aborted, plain.body, plain.bodyUsed);
console.log(plain.signal instanceof AbortSignal, plain.headers instanceof Headers);
console.log(new Request('http://x.test', { method: 'patch' }).method, new Request('http://x.test', { method: 'gEt' }).method);

const ac = new AbortController();
const source = new Request('http://x.test/src', {
  method: 'put', headers: { 'x-a': '1' }, body: 'payload', redirect: 'manual', signal: ac.signal,
});
const copy = new Request(source);
console.log(copy.url, copy.method, copy.redirect, copy.signal === ac.signal, [...copy.headers], copy._bytes === source._bytes);
const changed = new Request(source, { method: 'post', headers: { 'x-b': '2' }, redirect: 'error' });
console.log(changed.method, [...changed.headers], changed.redirect);
const cloned = source.clone();
console.log(cloned instanceof Request, cloned.url, cloned !== source);
console.log(Object.keys(plain));

attempt('get body', () => new Request('http://x.test', { method: 'get', body: 'x' }));
attempt('head body', () => new Request('http://x.test', { method: 'HEAD', body: new Uint8Array(0) }));
attempt('get null body', () => new Request('http://x.test', { body: null }).body);
attempt('relative', () => new Request('/relative'));
attempt('invalid', () => new Request('http://exa mple.test/'));

const res = new Response('hi', { status: 201, statusText: 'Made', headers: [['x-r', 'v']] });
console.log(res.status, res.statusText, res.ok, res.type, JSON.stringify(res.url), res.redirected, [...res.headers]);
console.log(Object.keys(res));
const def = new Response();
console.log(def.status, JSON.stringify(def.statusText), def.ok, def.type, def.body);
for (const status of [199, 600, 0, -1, 200, 599, 299, 300, 'abc']) {
  attempt(`status ${status}`, () => {
    const r = new Response(null, { status });
    return [r.status, r.ok];
  });
}

const json = Response.json({ a: 1 }, { status: 202, headers: { 'x-j': 'y' } });
console.log(json.status, [...json.headers]);
json.text().then((text) => console.log('json body', text));
const typed = Response.json('s', { headers: { 'content-type': 'text/x' } });
console.log(typed.headers.get('content-type'));

const error = Response.error();
console.log(error.status, error.type, error.ok, error.body);
const errorCopy = error.clone();
console.log(errorCopy.status, errorCopy.type);

const redirect = Response.redirect('http://x.test/a/../b');
console.log(redirect.status, [...redirect.headers], redirect.body);
console.log(Response.redirect('http://x.test/', 307).status, Response.redirect('http://x.test/', 200).status);
attempt('redirect relative', () => Response.redirect('/rel'));
attempt('redirect 700', () => Response.redirect('http://x.test/', 700));

const original = new Response('shared', { status: 203, statusText: 'Copy', headers: { a: 'b' } });
const twin = original.clone();
twin.headers.set('a', 'changed');
console.log(twin.status, twin.statusText, original.headers.get('a'), twin._bytes === original._bytes);
Promise.all([original.text(), twin.text()]).then((texts) => console.log(texts));
// node-differs: zelk's Request built from another Request shares its body and signal instead of taking the body over (node then refuses the used source), and its fields are own properties
