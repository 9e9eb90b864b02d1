// Regular-expression throughput: run with zelk and with node (bench/regexp.sh does both). Every match in
// zelk goes through the RegExp.prototype.exec wrapper that records the legacy statics (RegExp.$1 ...), so
// this is where its cost shows.
//   zelk bench/regexp.js [scale]     scale multiplies every iteration count (default 1)
const now = typeof performance !== 'undefined' ? () => performance.now() : () => Date.now();
const scale = Number(process.argv[2]) || 1;
let sink = 0;

function time(label, count, fn) {
  const n = Math.round(count * scale);
  let best = Infinity;
  for (let round = 0; round < 3; round++) {
    const start = now();
    fn(n);
    best = Math.min(best, now() - start);
  }
  console.log(`${label.padEnd(44)} ${best.toFixed(1).padStart(9)} ms  ${((best * 1e6) / n).toFixed(0).padStart(6)} ns/op`);
}

time('test, anchored with two groups', 2e5, (n) => {
  const re = /^(\w+)@(\w+)\.com$/;
  for (let i = 0; i < n; i++) if (re.test(`user${i % 10}@host.com`)) sink++;
});
time('exec, global scan (per match)', 2e5, (n) => {
  const text = 'key=value; '.repeat(n / 100);
  const re = /(\w+)=(\w+)/g;
  for (let round = 0; round < 100; round++) {
    re.lastIndex = 0;
    while (re.exec(text) !== null) sink++;
  }
});
time('replace with a pattern (per match)', 2e5, (n) => {
  sink += 'abc def ghi '.repeat(n / 3).replace(/(\w+)/g, '<$1>').length;
});
time('split on a pattern (per piece)', 2e5, (n) => {
  sink += 'a,b;c'.repeat(n / 3).split(/[,;]/).length;
});
if (sink === 0) console.log('(nothing matched)');
