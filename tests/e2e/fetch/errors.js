// How fetch fails: URL errors unwrapped, unsupported schemes, network and method failures wrapped in
// "fetch failed", and aborts that reject with the signal's reason. Port 1 on the loopback has no listener.
function describe(err) {
  const cause = err.cause === undefined ? '' :
    ` <- ${err.cause.constructor.name}${err.cause.code ? ` ${err.cause.code}` : ''}: ${err.cause.message}`;
  return `${err.constructor.name}${err.code ? ` ${err.code}` : ''}: ${err.message}${cause}`;
}

const closed = 'http://127.0.0.1:1/';
const cases = [
  ['relative URL', () => fetch('/relative')],
  ['invalid URL', () => fetch('http://exa mple.test/')],
  ['file URL', () => fetch('file:///etc/hostname')],
  ['ftp URL', () => fetch('ftp://127.0.0.1/')],
  ['connection refused', () => fetch(closed)],
  ['refused with https', () => fetch('https://127.0.0.1:1/')],
  ['invalid method', () => fetch(closed, { method: 'BAD METHOD' })],
  ['empty method', () => fetch(closed, { method: '' })],
  ['invalid header', () => fetch(closed, { headers: { 'bad name': 'x' } })],
  ['GET with body', () => fetch(closed, { body: 'x' })],
  ['aborted before', () => fetch(closed, { signal: AbortSignal.abort() })],
  ['aborted with reason', () => fetch(closed, { signal: AbortSignal.abort(new Error('mine')) })],
  ['aborted during', () => {
    const ac = new AbortController();
    const pending = fetch(closed, { signal: ac.signal });
    ac.abort();
    return pending;
  }],
];

(async () => {
  for (const [label, start] of cases) {
    const pending = start();
    console.log(label, pending instanceof Promise);
    await pending.then(() => console.log('  resolved?'), (err) => console.log(' ', describe(err)));
  }
  const err = await fetch(closed).catch((e) => e);
  console.log(err.cause instanceof Error, err.cause.name, Object.keys(err.cause), err.stack.split('\n')[0]);
})();
// node-differs: zelk's own fetch reports each failure with its own cause (the system error with its fields, the same words for every unsupported scheme, no blocked ports); node's undici words causes differently ("unknown scheme" for ftp:, "bad port" for port 1)
