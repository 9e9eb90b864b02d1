// Output to a pipe whose reader has gone: an 'error' (EPIPE) on process.stdout, from console.log and from
// stdout.write alike; without a listener the program fails instead of exiting 0 silently.
// Differs from node on purpose for 'console': node drops the first failed console.log to a closed pipe
// and exits 0, losing the output unnoticed; here it is the same unhandled 'error' as stdout.write.
const { execFile } = require('child_process');
const path = require('path');

const child = path.join(__dirname, 'stdout_epipe_child.js');
const script = '{ "$0" "$1" "$2"; echo "exit code $?" >&2; } | true';

function run(mode) {
  return new Promise((resolve) => {
    execFile('sh', ['-c', script, process.execPath, child, mode], (err, stdout, stderr) => {
      const lines = stderr.split('\n').filter((l) => /EPIPE|exit code/.test(l));
      console.log(mode, lines.map((l) => l.replace(/^.*?(Error|error)/, '$1')).join(' / '));
      resolve();
    });
  });
}

(async () => {
  for (const mode of ['listener', 'console', 'write']) await run(mode);
})();
// node-differs-line "console ": node drops a console.log to a closed pipe and exits 0, losing the output unnoticed; zelk reports it as the same unhandled 'error' as stdout.write (see the comment at the top)
