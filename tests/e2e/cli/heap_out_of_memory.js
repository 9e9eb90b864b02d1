// node-differs: --max-heap is this runtime's option; node, out of heap, prints the same fatal line after its
// collector's trace and aborts (a shell sees 134).
// A heap so full that not even an error object can be made (the engine then throws null) ends the process
// as a fatal out-of-memory error, never as "Uncaught null".
console.log('filling the heap');
const keep = [];
for (;;) keep.push({ a: 1, b: [1, 2, 3] });
