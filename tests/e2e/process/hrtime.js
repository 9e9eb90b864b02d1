// hrtime pairs, the difference form (borrowing a second when needed), bigint and uptime.
const t = process.hrtime();
console.log(Array.isArray(t), t.length, Number.isInteger(t[0]), Number.isInteger(t[1]), t[1] >= 0 && t[1] < 1e9);
const now = process.hrtime();
const d = process.hrtime([now[0] - 2, 999999999]);
console.log(d[0] >= 1 && d[0] <= 2, d[1] >= 0 && d[1] < 1e9);
const same = process.hrtime(process.hrtime());
console.log(same[0] === 0 && same[1] >= 0);
const b1 = process.hrtime.bigint();
const b2 = process.hrtime.bigint();
console.log(typeof b1, b2 >= b1);
const up = process.uptime();
console.log(typeof up, up >= 0 && up < 60);
