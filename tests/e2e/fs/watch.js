// fs.watch and fs.promises.watch: events for a directory and a file, close(), errors, recursive.
const fs = require('fs');
const path = require('path');
const os = require('os');
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zw-'));
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
// Waits (up to 10 s, for a loaded machine) until the condition holds.
const until = async (cond) => {
  for (let i = 0; i < 500 && !cond(); i++) await wait(20);
};
// Consecutive repeats are folded: how many notifications one write gives is up to the kernel.
const fold = (list) => list.filter((e, i) => i === 0 || e !== list[i - 1]);

(async () => {
  try { fs.watch(path.join(dir, 'missing')); } catch (e) { console.log(e.message.replace(dir, 'DIR'), e.code, e.syscall, e.errno, e.filename === path.join(dir, 'missing')); }

  const events = [];
  const w = fs.watch(dir, (type, name) => events.push(`${type} ${name}`));
  console.log(w instanceof require('events'), typeof w.close, typeof w.ref, typeof w.unref);
  await wait(50);
  const has = (text) => () => events.includes(text);
  fs.writeFileSync(path.join(dir, 'a.txt'), 'one');
  await until(has('change a.txt'));
  fs.appendFileSync(path.join(dir, 'a.txt'), 'two');
  await wait(100);
  fs.renameSync(path.join(dir, 'a.txt'), path.join(dir, 'b.txt'));
  await until(has('rename b.txt'));
  fs.unlinkSync(path.join(dir, 'b.txt'));
  await until(() => events.filter((e) => e === 'rename b.txt').length >= 2);
  w.close();
  await new Promise((r) => w.on('close', r));
  console.log(fold(events));

  // A watched file names itself.
  const file = path.join(dir, 'f.txt');
  fs.writeFileSync(file, 'x');
  const fileEvents = [];
  const fw = fs.watch(file, { encoding: 'buffer' }, (type, name) => fileEvents.push([type, Buffer.isBuffer(name), String(name)]));
  await wait(50);
  fs.appendFileSync(file, 'y');
  await until(() => fileEvents.length > 0);
  fw.close();
  console.log(fileEvents.slice(0, 1));

  // Recursive: a file in a subdirectory, also one made after the watch started.
  fs.mkdirSync(path.join(dir, 'sub'));
  const rec = [];
  const rw = fs.watch(dir, { recursive: true }, (type, name) => rec.push(`${type} ${name}`));
  await wait(50);
  fs.writeFileSync(path.join(dir, 'sub', 'deep.txt'), '1');
  await until(() => rec.includes('rename sub/deep.txt'));
  fs.mkdirSync(path.join(dir, 'sub', 'new'));
  await until(() => rec.includes('rename sub/new'));
  await wait(100);
  fs.writeFileSync(path.join(dir, 'sub', 'new', 'later.txt'), '2');
  await until(() => rec.includes('rename sub/new/later.txt'));
  rw.close();
  // Only the additions are compared: for writes below the top directory Node's recursive mode on Linux
  // reports no 'change' while this one does.
  console.log([...new Set(rec)].filter((e) => e.startsWith('rename')).sort());

  // fs.promises.watch with an abort signal.
  const ac = new AbortController();
  const seen = [];
  const iter = (async () => {
    try {
      for await (const ev of fs.promises.watch(dir, { signal: ac.signal })) {
        seen.push(`${ev.eventType} ${ev.filename}`);
        if (seen.length === 1) setTimeout(() => ac.abort(), 100);
      }
    } catch (e) {
      console.log(e.name, e.code);
    }
  })();
  await wait(50);
  fs.writeFileSync(path.join(dir, 'p.txt'), 'p');
  await iter;
  console.log(fold(seen)[0]);
  // An unref()ed watcher does not keep the program alive.
  fs.watch(dir).unref();
  fs.rmSync(dir, { recursive: true });
})();
