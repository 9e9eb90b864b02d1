// Answers taken from the environment follow changes made through process.env after the module loaded.
const os = require('os');

process.env.HOME = '/home/someone';
process.env.TMPDIR = '/var/tmp/zelk-case/';
process.env.SHELL = '/bin/zsh';
console.log(os.homedir(), os.tmpdir());
const info = os.userInfo();
console.log(Object.keys(info).join(), info.uid, info.gid, info.homedir, info.shell);
console.log(typeof info.username, typeof os.hostname());

delete process.env.SHELL;
console.log(os.userInfo().shell);
process.env.SHELL = '';
console.log(os.userInfo().shell);
// node-differs: by design zelk's os.userInfo() takes the user from the environment (uid and gid -1, shell null when SHELL is unset or empty); node asks the system
