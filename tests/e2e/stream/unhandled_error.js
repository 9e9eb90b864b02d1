// A stream error with no 'error' listener ends the process like any uncaught exception.
const { Writable } = require('stream');
const w = new Writable({ write(c, e, cb) { cb(); } });
process.on('exit', (code) => console.log('exit', code));
w.end();
w.write('late');
