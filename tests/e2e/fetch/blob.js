// Blob: the kinds of parts, the type option, reading and slicing.
(async () => {
  const inner = new Blob(['in']);
  const view = new Uint16Array([0x4241, 0x4443]).subarray(1);
  const parts = ['h\u00e9', '\ud800', inner, new Uint8Array([33, 34]), view, new Uint8Array([65, 66, 67]).buffer,
    [68, 69], 7];
  const blob = new Blob(parts, { type: 'Text/PLAIN' });
  console.log(blob.size, blob.type, blob);
  console.log(JSON.stringify(await blob.text()));
  const ab = await blob.arrayBuffer();
  console.log(ab instanceof ArrayBuffer, ab.byteLength);
  const bytes = await blob.bytes();
  bytes[0] = 0;
  console.log(bytes.constructor.name, (await blob.bytes())[0]);

  console.log(new Blob().size, JSON.stringify(new Blob([], { type: '' }).type), new Blob(['x'], {}).type);
  console.log(JSON.stringify(await new Blob(['\ufeffbom']).text()));
  console.log(JSON.stringify(await new Blob([new Uint8Array([0x61, 0xff, 0x62])]).text()));

  const abc = new Blob(['abcdef']);
  for (const [start, end, type] of [[1, 3], [-2], [2, -1, 'X/Y'], [4, 2], [undefined, undefined, 'a']]) {
    const part = abc.slice(start, end, type);
    console.log(start, end, JSON.stringify(await part.text()), JSON.stringify(part.type));
  }

  for (const bad of ['text', { length: 1 }, null]) {
    try {
      new Blob(bad);
    } catch (err) {
      console.log(err.name, err.code, err.message);
    }
  }
})();
