'use strict';
// The "os" module: Node's operating-system queries answered from the OS information record. Every query
// that needs the record asks for it anew, so answers taken from environment variables (home, user) follow
// later changes made through process.env. There is no memory, load, CPU-time or network information: those
// answers are fixed zeros and empty collections.

const { op_os_info } = internal.ops;

const EOL = process.platform === 'win32' ? '\r\n' : '\n';
const devNull = process.platform === 'win32' ? '\\\\.\\nul' : '/dev/null';

// Node reports the machine type in uname's spelling rather than its own architecture names.
const MACHINE_NAMES = { arm64: 'arm64', x64: 'x86_64', ia32: 'i686' };

const platformConstants = require('_constants');
const constants = {
  __proto__: null,
  UV_UDP_REUSEADDR: 4,
  dlopen: { __proto__: null, ...platformConstants.dlopen },
  errno: { __proto__: null, ...platformConstants.errno },
  signals: { __proto__: null, ...platformConstants.signals },
  priority: { __proto__: null, ...platformConstants.priority },
};

function info() {
  return op_os_info();
}

function platform() {
  return info().platform;
}

function arch() {
  return info().arch;
}

function type() {
  return info().type;
}

function release() {
  return info().release;
}

function version() {
  return info().release;
}

function machine() {
  const name = info().arch;
  return Object.hasOwn(MACHINE_NAMES, name) ? MACHINE_NAMES[name] : name;
}

function hostname() {
  return info().hostname;
}

function homedir() {
  return info().homedir;
}

function tmpdir() {
  return info().tmpdir;
}

function endianness() {
  return info().endianness;
}

function totalmem() {
  return info().totalmem;
}

function freemem() {
  return 0;
}

// Seconds of this runtime's life, not of the machine's.
function uptime() {
  return Math.floor(process.uptime());
}

function loadavg() {
  return [0, 0, 0];
}

function availableParallelism() {
  return info().cpus;
}

function cpus() {
  const count = info().cpus;
  const list = [];
  for (let i = 0; i < count; i++) {
    list.push({ model: '', speed: 0, times: { user: 0, nice: 0, sys: 0, idle: 0, irq: 0 } });
  }
  return list;
}

function networkInterfaces() {
  return {};
}

function userInfo() {
  const record = info();
  const shell = process.env.SHELL;
  return {
    uid: -1,
    gid: -1,
    username: record.username,
    homedir: record.homedir,
    shell: shell ? shell : null,
  };
}

module.exports = {
  EOL,
  devNull,
  platform,
  arch,
  type,
  release,
  version,
  machine,
  hostname,
  homedir,
  tmpdir,
  endianness,
  totalmem,
  freemem,
  uptime,
  loadavg,
  availableParallelism,
  cpus,
  networkInterfaces,
  userInfo,
  constants,
};
