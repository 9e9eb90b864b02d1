// The answers that do not depend on the machine: line ending, null device, the Linux names, and the fixed
// zeros and empty collections for memory, load and network information.
const os = require('os');

console.log(Object.keys(os).join());
console.log(JSON.stringify({ EOL: os.EOL, devNull: os.devNull }));
const rows = [
  ['platform', os.platform()],
  ['arch', os.arch()],
  ['type', os.type()],
  ['machine', os.machine()],
  ['endianness', os.endianness()],
  ['release is a string', typeof os.release() === 'string'],
  ['version is release', os.version() === os.release()],
  ['totalmem', os.totalmem()],
  ['freemem', os.freemem()],
  ['loadavg', os.loadavg()],
  ['loadavg is new', os.loadavg() !== os.loadavg()],
  ['networkInterfaces', os.networkInterfaces()],
  ['signals', `${Object.keys(os.constants.signals).length} ${os.constants.signals.SIGTERM}`],
  ['errno keys', Object.keys(os.constants.errno).length],
  ['priority keys', Object.keys(os.constants.priority).length],
  ['functions ignore arguments', os.platform('x', 1)],
];
for (const [label, value] of rows) console.log(label, value);
// node-differs: by design zelk's os module reports fixed values (no memory figures, load, network interfaces; version() equals release()) and lists its exports in its own order
