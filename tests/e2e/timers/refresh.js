// refresh() restarts a timer; inside a one-shot timer's own callback it re-arms it.
let runs = 0;
const watchdog = setTimeout(() => {
  runs++;
  console.log('watchdog', runs);
  if (runs < 3) watchdog.refresh();
}, 5);

// Refreshing before it fires pushes the deadline out (100 ms becomes 70 + 100): the later timer fires first.
// The margins leave room for a slow or busy machine.
const early = setTimeout(() => console.log('refreshed timer'), 100);
setTimeout(() => console.log('plain timer'), 150);
setTimeout(() => early.refresh(), 70);

// A cleared timer stays cleared.
const cleared = setTimeout(() => console.log('cleared timer ran'), 5);
clearTimeout(cleared);
console.log('refresh returns the timer', cleared.refresh() === cleared);
