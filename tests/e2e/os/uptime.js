// Whole seconds of this runtime's life (process.uptime floored), not of the machine's.
const os = require('os');

function sample() {
  const before = Math.floor(process.uptime());
  const value = os.uptime();
  const after = Math.floor(process.uptime());
  return { value, fits: Number.isInteger(value) && before <= value && value <= after };
}

const first = sample();
console.log(first.fits, first.value < 5);
const end = Date.now() + 1100;
while (Date.now() < end);
const second = sample();
console.log(second.fits, second.value >= first.value + 1);
// node-differs: by design zelk's os.uptime() counts whole seconds of the runtime's life; node reports the machine's uptime
