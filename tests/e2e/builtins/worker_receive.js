// receiveMessageOnPort takes queued messages synchronously.
const { MessageChannel, receiveMessageOnPort } = require('worker_threads');
const { port1, port2 } = new MessageChannel();
port1.postMessage({ hello: 'world' });
port1.postMessage(2);
console.log(receiveMessageOnPort(port2), receiveMessageOnPort(port2), receiveMessageOnPort(port2));
try { receiveMessageOnPort({}); } catch (e) { console.log(e.code, e.message); }
port1.close();
