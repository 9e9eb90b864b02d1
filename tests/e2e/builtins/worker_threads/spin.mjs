import { parentPort } from 'node:worker_threads';
parentPort.postMessage('esm up');
setInterval(() => {}, 1000);
