// Streaming children do not exist: spawn and fork say so.
const cp = require('child_process');

console.log(Object.keys(cp), cp.fork === cp.spawn);
for (const name of ['spawn', 'fork']) {
  try {
    cp[name]('ls');
  } catch (e) {
    console.log(name, e.name, e.code, e.message);
  }
}
