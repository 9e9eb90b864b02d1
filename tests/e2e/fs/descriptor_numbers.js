// Only a 32-bit integer is a descriptor: any other number is a wrong path (nothing is written to stdout
// for 1.5), a negative one is out of range for reads, and the promise forms take no descriptors at all.
const fs = require('fs');
const show = (label, f) => {
  try {
    f();
    console.log(label, 'ok');
  } catch (e) {
    console.log(label, e.code, e.message);
  }
};
for (const fd of [1.5, -1, 2 ** 31, NaN]) {
  show(`readFileSync(${fd})`, () => fs.readFileSync(fd));
  show(`writeFileSync(${fd})`, () => fs.writeFileSync(fd, 'oops\n'));
  show(`appendFileSync(${fd})`, () => fs.appendFileSync(fd, 'oops\n'));
}
fs.writeFileSync(1, 'descriptor 1 is still stdout\n');
(async () => {
  for (const name of ['readFile', 'writeFile', 'appendFile']) {
    try {
      await (name === 'readFile' ? fs.promises.readFile(1) : fs.promises[name](1, 'data\n'));
      console.log(name, 'ok');
    } catch (e) {
      console.log(`promises.${name}(1)`, e.code);
    }
  }
  fs.writeFile(1, 'callback form takes descriptors\n', (err) => console.log('callback', err));
})();
