// Request and Response bodies: what each kind of value gives, the content type it implies, every way to
// read it, and the one-time use of a body.
(async () => {
  const shared = new Uint8Array([104, 105, 33, 33]);
  const kinds = [
    ['string', 'h\u00e9'],
    ['params', new URLSearchParams({ a: '1', b: 'x y' })],
    ['blob', new Blob(['blob'], { type: 'image/x' })],
    ['untyped blob', new Blob(['plain'])],
    ['view', shared.subarray(1, 3)],
    ['buffer', Buffer.from('buf')],
    ['arraybuffer', shared.buffer],
    ['number', 42],
    ['object', { a: 1 }],
    ['null', null],
    ['undefined', undefined],
  ];
  for (const [name, value] of kinds) {
    const res = new Response(value);
    console.log(name, JSON.stringify(res.headers.get('content-type')), res.body === null,
      JSON.stringify(await res.text()));
  }
  const kept = new Response('text', { headers: { 'Content-Type': 'application/custom' } });
  console.log('kept', kept.headers.get('content-type'));

  // A body made from a view shares its memory.
  const viewed = new Response(shared.subarray(0, 2));
  shared[0] = 72;
  console.log('shared', await viewed.text());

  const json = new Response('{"a":[1,2]}');
  console.log(await json.json(), json.bodyUsed);
  const ab = await new Response('abc').arrayBuffer();
  console.log(ab instanceof ArrayBuffer, ab.byteLength);
  const bytes = await new Response('abc').bytes();
  console.log(bytes instanceof Uint8Array, bytes.length);
  const blob = await new Response('<p>', { headers: { 'content-type': 'text/html' } }).blob();
  console.log(blob.type, blob.size, JSON.stringify((await new Response('x').blob()).type),
    JSON.stringify((await new Response(new Uint8Array(1)).blob()).type));
  console.log(JSON.stringify(await new Response().text()), (await new Response(null).bytes()).length);

  const twice = new Response('once');
  console.log(await twice.text(), twice.bodyUsed);
  for (const method of ['text', 'json', 'arrayBuffer', 'bytes', 'blob']) {
    await twice[method]().catch((err) => console.log(method, err.constructor.name, err.message));
  }
  try {
    twice.clone();
  } catch (err) {
    console.log('clone', err.constructor.name, err.message);
  }
  await new Response('x').formData().catch((err) => console.log(err.constructor.name, err.message));
  await new Response('not json').json().catch((err) => console.log('json', err.constructor.name));

  // A body is a byte stream: reading from it marks the body used, and `body` stays the same stream.
  const streamed = new Response('chunk');
  const body = streamed.body;
  const reader = body.getReader();
  const first = await reader.read();
  console.log(first.done, Buffer.from(first.value).toString(), streamed.bodyUsed, streamed.body === body);
  console.log(await reader.read());
  reader.releaseLock();
  console.log(await streamed.text().catch((err) => err.message));

  const iterated = new Response('iter');
  for await (const chunk of iterated.body) console.log('chunk', Buffer.from(chunk).toString());
  console.log(iterated.bodyUsed, await iterated.text().catch((err) => err.message));

  // Requests share the same members.
  const req = new Request('http://example.test/', { method: 'POST', body: new URLSearchParams('q=1') });
  console.log(req.headers.get('content-type'), await req.text(), req.bodyUsed, new Request('http://x.test').body);
})();
// node-differs: zelk's Response.body is a minimal reader (no locking; each access a new stream over the same bytes) and formData() is not supported; node's body is a full ReadableStream
