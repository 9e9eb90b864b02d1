// The fetch interface is not available yet: constructing its classes throws ERR_NOT_SUPPORTED, and fetch
// returns a promise rejected with the same kind of error.
for (const [name, make] of [
  ['Blob', () => new Blob(['x'])],
  ['Headers', () => new Headers()],
  ['Request', () => new Request('http://localhost/')],
  ['Response', () => new Response('body')],
  ['Response.json', () => Response.json({})],
]) {
  try {
    make();
    console.log(name, 'constructed?');
  } catch (err) {
    console.log(name, err.constructor.name, err.code, err.message);
  }
}
console.log(typeof Blob, typeof Headers, typeof Request, typeof Response, typeof fetch);

const pending = fetch('http://localhost/');
console.log(pending instanceof Promise);
pending.then(
  () => console.log('resolved?'),
  (err) => console.log('fetch', err.constructor.name, err.code, err.message),
);
