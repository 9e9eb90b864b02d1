// Globals: File, CustomEvent, MessageChannel/MessagePort/MessageEvent and BroadcastChannel.
const file = new File(['ab', new Uint8Array([99])], 'name.txt', { type: 'Text/Plain', lastModified: 42 });
console.log(file.name, file.size, file.type, file.lastModified, file instanceof Blob, Object.prototype.toString.call(file));
file.text().then((t) => console.log('file text', t));
try {
  new File(['x']);
} catch (err) {
  console.log(err.name, err.code);
}
const ce = new CustomEvent('ping', { detail: { n: 1 } });
console.log(ce.type, ce.detail, ce instanceof Event);

const { port1, port2 } = new MessageChannel();
console.log(port1 instanceof MessagePort, typeof port1.postMessage);
const sent = { list: [1, 2], nested: { when: new Date(0) } };
port2.on('message', (value) => {
  console.log('port2 got', value, value === sent);
  if (value === 'last') port2.close();
});
port2.on('close', () => console.log('port2 close'));
port1.postMessage(sent);
port1.postMessage('last');

const a = new BroadcastChannel('news');
const b = new BroadcastChannel('news');
b.onmessage = (event) => {
  console.log('b got', event.data, event instanceof MessageEvent);
  a.close();
  b.close();
};
a.postMessage({ headline: 'hello' });
