// Under a pseudo-terminal (made by python3's pty module, 100x30): isTTY, columns/rows, getWindowSize,
// raw mode switching, and typed input arriving through process.stdin.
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
        os.write(fd, b'typed line\\n')
        sent = True
os.waitpid(pid, 0)
sys.stdout.write(out.decode().replace('\\r\\n', '\\n'))
`;
const child = path.join(__dirname, 'pty_child.js');
const r = spawnSync('python3', ['-c', driver, process.execPath, child], { encoding: 'utf8', timeout: 20000 });
process.stdout.write(r.stdout);
