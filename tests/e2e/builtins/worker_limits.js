// resourceLimits: as given, on the Worker and inside it.
const { Worker, resourceLimits } = require('worker_threads');
console.log('main', resourceLimits);
const w = new Worker('const wt = require("worker_threads"); wt.parentPort.postMessage(wt.resourceLimits)', { eval: true, resourceLimits: { maxOldGenerationSizeMb: 64, stackSizeMb: 2 } });
w.on('message', (m) => console.log('worker', m.maxOldGenerationSizeMb, m.stackSizeMb, w.resourceLimits.maxOldGenerationSizeMb));
