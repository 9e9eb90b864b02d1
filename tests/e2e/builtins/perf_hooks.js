// perf_hooks: performance.now and timeOrigin, marks and measures with their observer, timerify, a
// histogram, and the event loop delay monitor.
const { performance, PerformanceObserver, monitorEventLoopDelay, createHistogram, PerformanceEntry } = require('perf_hooks');

const t0 = performance.now();
console.log(typeof t0, t0 > 0, Math.abs(performance.timeOrigin + t0 - Date.now()) < 1000, globalThis.performance === performance);
const observed = [];
const obs = new PerformanceObserver((list) => {
  for (const e of list.getEntries()) observed.push(`${e.entryType} ${e.name}`);
});
obs.observe({ entryTypes: ['mark', 'measure', 'function'] });
const a = performance.mark('a', { detail: { step: 1 } });
console.log(a.name, a.entryType, a.duration, a.detail, a instanceof PerformanceEntry);
performance.mark('b');
const m = performance.measure('a to b', 'a', 'b');
console.log(m.entryType, m.duration >= 0, performance.getEntriesByType('mark').map((e) => e.name));
console.log(performance.getEntriesByName('a to b').length, performance.getEntries().length);
performance.clearMarks('a');
console.log(performance.getEntriesByType('mark').map((e) => e.name));
try {
  performance.measure('bad', 'nope');
} catch (err) {
  console.log(err.code, err.message);
}
const timed = performance.timerify(function work(n) { return n + 1; });
console.log(timed.name, timed(1));

const h = createHistogram();
for (const v of [1, 2, 3, 4, 100]) h.record(v);
console.log(h.count, h.min, h.max, h.mean, h.percentile(50), h.percentile(100));

const delay = monitorEventLoopDelay({ resolution: 10 });
delay.enable();
setTimeout(() => {
  delay.disable();
  console.log('delay samples', delay.count > 0, delay.min > 0, delay.max >= delay.min, typeof delay.stddev);
  obs.disconnect();
  console.log(observed.join(', '));
}, 120);
