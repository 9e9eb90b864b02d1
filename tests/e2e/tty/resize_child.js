// Run by resize.js inside a pseudo-terminal: prints its size, then the new one when the terminal changes.
const out = process.stdout;
out.on('resize', () => {
  out.write(`resize ${out.columns} ${out.rows} ${JSON.stringify(out.getWindowSize())}\n`);
  process.exit(0);
});
out.write(`size ${out.columns} ${out.rows} ${process.listenerCount('SIGWINCH')}\n`);
out.write('ready\n');
// Keeps the program alive until the size changes (the signal watch alone does not).
setTimeout(() => out.write('no resize seen\n'), 20000);
