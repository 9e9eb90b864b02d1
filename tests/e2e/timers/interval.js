// An interval cleared inside its own callback stops; one whose callback throws keeps running.
let calls = 0;
let throws = 0;
process.on('uncaughtException', (err) => console.log('caught', err.message));

const iv = setInterval(function (label) {
  calls++;
  console.log(label, calls, this === iv);
  if (calls === 3) {
    clearInterval(this);
    const bad = setInterval(() => {
      throws++;
      if (throws === 3) clearInterval(bad);
      throw new Error(`failure ${throws}`);
    }, 2);
  }
}, 1, 'tick');
process.on('exit', () => console.log('exit after', calls, throws));
