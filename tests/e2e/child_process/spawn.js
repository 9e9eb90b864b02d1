// spawn with piped standard streams, kill, a failed start, exec/execFile with their errors, time-out,
// maxBuffer and the promise form, and an inherited output.
const { spawn, exec, execFile } = require('child_process');
const util = require('util');
const c = spawn('sh', ['-c', 'read x; echo "got $x"; echo err >&2; exit 3']);
const events = [];
c.on('spawn', () => events.push('spawn'));
c.stdout.setEncoding('utf8');
c.stdout.on('data', (d) => events.push('out:' + d.trim()));
c.stderr.on('data', (d) => events.push('err:' + String(d).trim()));
c.on('exit', (code, sig) => events.push(`exit:${code}:${sig}`));
c.on('close', (code, sig) => {
  events.push(`close:${code}:${sig}`);
  console.log(events.sort().join(' '), typeof c.pid);
  next();
});
c.stdin.end('hello\n');
function next() {
  const k = spawn('sleep', ['5']);
  k.on('exit', (code, sig) => {
    console.log('killed:', code, sig, k.killed, k.signalCode);
    const bad = spawn('/nonexistent/x', ['a']);
    bad.on('error', (e) => console.log('error:', e.code, e.errno, e.syscall, e.path, e.spawnargs, e.message, bad.pid));
    bad.on('close', (code) => {
      console.log('bad close', code);
      exec('echo hi; echo there >&2', (err, out, errout) => {
        console.log('exec:', err, JSON.stringify(out), JSON.stringify(errout));
        exec('exit 2', (err, out) => {
          console.log('exec fail:', err.code, err.killed, err.signal, err.cmd, err.message.trim());
          util.promisify(execFile)('sh', ['-c', 'echo p']).then((r) => {
            console.log('promise:', r);
            execFile('sh', ['-c', 'sleep 5'], { timeout: 100 }, (err) => {
              console.log('timeout:', err.killed, err.signal, err.code);
              execFile('sh', ['-c', 'yes | head -c 100000'], { maxBuffer: 1000 }, (err, out) => {
                console.log('maxBuffer:', err.code, err.message, out.length);
                const cat = spawn('cat', [], { stdio: ['pipe', 'inherit', 'inherit'] });
                cat.stdin.end('inherited output\n');
                cat.on('close', (code) => console.log('cat', code, cat.stdout));
              });
            });
          });
        });
      });
    });
  });
  k.kill();
}
