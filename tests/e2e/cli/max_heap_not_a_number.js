// --max-heap abc means no limit, silently; the script runs.
const big = new Array(200000).fill('x').join('');
console.log('ran', big.length);
// node-differs: --max-heap is zelk's own option
