// The user, group and effective ids answer together, so permission checks in the style of isexe (mode bits
// against uid, gid and groups) can find an executable on PATH.
const fs = require('fs');
const path = require('path');
const ids = ['getuid', 'geteuid', 'getgid', 'getegid'].map((name) => typeof process[name]());
console.log(ids, Array.isArray(process.getgroups()));

function isExecutable(file) {
  let st;
  try {
    st = fs.statSync(file);
  } catch {
    return false;
  }
  const uid = process.getuid();
  const groups = new Set([process.getgid(), ...process.getgroups()]);
  return st.isFile() && !!(st.mode & 0o001 || (st.mode & 0o010 && groups.has(st.gid)) ||
    (st.mode & 0o100 && st.uid === uid) || (st.mode & 0o110 && uid === 0));
}
const found = process.env.PATH.split(path.delimiter).map((dir) => path.join(dir, 'sh')).find(isExecutable);
console.log(found !== undefined, isExecutable(__filename));
