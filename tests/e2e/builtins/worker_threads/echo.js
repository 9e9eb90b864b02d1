const { parentPort, workerData, isMainThread, threadId } = require('worker_threads');
parentPort.postMessage({ n: workerData.n, isMainThread, threadId: typeof threadId, deep: workerData.list[2].deep });
parentPort.on('message', (m) => {
  if (m === 'bye') process.exit(3);
  parentPort.postMessage({ echoed: m });
});
