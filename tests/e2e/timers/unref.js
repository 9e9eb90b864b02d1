// Unreferenced timers do not keep the program alive, but fire while something else does.
const long = setTimeout(() => console.log('never printed'), 60000);
long.unref();
console.log('hasRef', long.hasRef(), long.ref().hasRef(), long.unref().hasRef());

let ticks = 0;
const iv = setInterval(() => ticks++, 1).unref();
setTimeout(() => {
  console.log('interval fired while held', ticks > 0);
  const imm = setImmediate(() => console.log('unref immediate still runs'));
  imm.unref();
  console.log('immediate hasRef', imm.hasRef());
}, 30);
process.on('exit', (code) => console.log('exit', code, iv.hasRef()));
// node-differs-line "unref immediate still runs": known gap: zelk's loop counts every queued immediate, so an unreferenced one that is the last thing queued still runs; node exits without running it
