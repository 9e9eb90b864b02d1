// One zeroed entry per logical processor, as many as availableParallelism, which navigator also reports.
const os = require('os');

const count = os.availableParallelism();
const list = os.cpus();
console.log(Number.isInteger(count) && count >= 1, list.length === count);
console.log(list[0]);
console.log(list.every((cpu) => JSON.stringify(cpu) === JSON.stringify(list[0])), list[0] !== os.cpus()[0]);
console.log(navigator.hardwareConcurrency === count);
// node-differs: by design zelk's os module reports fixed values: cpus() entries with an empty model and zero times; node reports the machine's (and node 20 has no navigator global)
