// URL throughput: run with zelk and with node (bench/url.sh does both).
//   zelk bench/url.js [scale]     scale multiplies every iteration count (default 1)
const url = require('url');

const now = typeof performance !== 'undefined' ? () => performance.now() : () => Date.now();
const scale = Number(process.argv[2]) || 1;
let sink = 0;

function time(label, count, fn) {
  const n = Math.round(count * scale);
  const start = now();
  fn(n);
  const ms = now() - start;
  console.log(`${label.padEnd(44)} ${ms.toFixed(1).padStart(9)} ms  ${((ms * 1e6) / n).toFixed(0).padStart(6)} ns/op`);
}

const inputs = ['https://user:pass@sub.example.com:8080/p/a/t/h?query=string#hash', 'http://example.com/',
                'file:///home/u/x.js', 'https://xn--mnchen-3ya.de/a/../b', 'HTTP://[::1]:80/x?y'];

time('new URL, absolute', 2e5, (n) => {
  for (let i = 0; i < n; i++) sink += new URL(inputs[i % 5]).href.length;
});
time('new URL, relative to a base', 2e5, (n) => {
  for (let i = 0; i < n; i++) sink += new URL('../c?d#e', 'http://h.example/a/b/').pathname.length;
});
time('URL.canParse', 2e5, (n) => {
  for (let i = 0; i < n; i++) sink += URL.canParse(inputs[i % 5]) ? 1 : 0;
});
time('setters: pathname, then search', 1e5, (n) => {
  const u = new URL('http://h.example/');
  for (let i = 0; i < n; i++) {
    u.pathname = `/p${i & 7}`;
    u.search = `?q=${i & 3}`;
  }
  sink += u.href.length;
});
time('searchParams.set', 1e5, (n) => {
  const u = new URL('http://h.example/?a=1');
  for (let i = 0; i < n; i++) u.searchParams.set('a', String(i & 3));
  sink += u.href.length;
});
time('url.parse (legacy)', 2e5, (n) => {
  for (let i = 0; i < n; i++) sink += url.parse(inputs[i % 5]).href.length;
});
time('url.resolve (legacy)', 1e5, (n) => {
  for (let i = 0; i < n; i++) sink += url.resolve('http://h/a/b/c', '../d?e').length;
});
if (sink === 0) console.log('');
