// A terminal that changes size (the driver sets a new window size, the kernel sends SIGWINCH):
// process.stdout updates columns/rows and emits 'resize'.
const { spawnSync } = require('child_process');
const path = require('path');

const driver = 'import os, pty, sys, struct, fcntl, termios, time' + `
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], sys.argv[2]])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 30, 100, 0, 0))
out = b''
sent = False
while True:
    try:
        data = os.read(fd, 4096)
    except OSError:
        break
    if not data:
        break
    out += data
    if not sent and b'ready' in out:
        time.sleep(0.3)
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 40, 120, 0, 0))
        sent = True
os.waitpid(pid, 0)
sys.stdout.write(out.decode().replace('\\r\\n', '\\n'))
`;
const child = path.join(__dirname, 'resize_child.js');
const r = spawnSync('python3', ['-c', driver, process.execPath, child], { encoding: 'utf8', timeout: 30000 });
process.stdout.write(r.stdout);
