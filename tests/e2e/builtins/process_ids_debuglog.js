// process ids are the real ones (a file this process writes is owned by them), spawnSync reports the child's
// pid, and util.debuglog writes "SECTION pid: message" to standard error only for sections in NODE_DEBUG.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const util = require('util');

const file = path.join(os.tmpdir(), `ids-${process.pid}.txt`);
fs.writeFileSync(file, 'x');
const st = fs.statSync(file);
fs.unlinkSync(file);
console.log(process.getuid() === st.uid, process.getgid() === st.gid, process.geteuid() === st.uid,
  process.getegid() === st.gid, process.getgroups().includes(process.getegid()));

const child = spawnSync('sh', ['-c', 'echo $$']);
console.log(child.pid > 0, Number(String(child.stdout)) === child.pid);

const script = "const d = require('util').debuglog('alpha'); console.log(d.enabled); d('n=%d', 5);" +
  "require('util').debuglog('beta')('hidden');";
const run = spawnSync(process.execPath, ['-e', script], { env: { ...process.env, NODE_DEBUG: 'ALPHA,gam*' } });
console.log(String(run.stdout).trim(), String(run.stderr).replace(/\d+/g, 'N').trim());
console.log(util.debuglog('quiet').enabled, util.debug === util.debuglog);
