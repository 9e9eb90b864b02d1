// A readline interface on a real terminal (a pseudo-terminal made by python3's pty module): raw mode,
// typed keys one at a time (each sent once the previous one was drawn), editing, history, completion and
// Ctrl+D. The transcript shows every byte written, escape sequences included.
const { spawnSync } = require('child_process');
const path = require('path');

const keys = ['b', 'o', 'b', '\x1b[D', 'X', '\r', 'l', 's', '\r', '\x1b[A', '\x01', '\x0b', 'a', 'l', '\t', '\t', 'h', '\t',
  '\x15', 'b', 'e', '\t', '\r', '\x04'];
const driver = 'import os, pty, sys, struct, fcntl, termios, time, select, json' + `
keys = json.loads(sys.argv[3])
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], sys.argv[2]])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 24, 80, 0, 0))
out = b''
def read_some(timeout):
    """'data', 'quiet' (nothing within the time-out) or 'eof'."""
    global out
    r, _, _ = select.select([fd], [], [], timeout)
    if not r:
        return 'quiet'
    try:
        data = os.read(fd, 4096)
    except OSError:
        return 'eof'
    if not data:
        return 'eof'
    out += data
    return 'data'
# Wait for the first prompt, then send each key once its effect was drawn.
state = 'data'
deadline = time.time() + 30
while b'name? ' not in out and state != 'eof' and time.time() < deadline:
    state = read_some(0.1)
for k in keys:
    if state == 'eof':
        break
    before = len(out)
    os.write(fd, k.encode())
    deadline = time.time() + 30
    while state != 'eof' and len(out) == before and time.time() < deadline:
        state = read_some(0.1)
    # Whatever else the key drew.
    # The rest of what is there now; the program handles each key whole before the next, so a later part
    # of its drawing still lands in order.
    while state == 'data':
        state = read_some(0.01)
    if state == 'quiet':
        state = 'data'
while state != 'eof' and read_some(5) == 'data':
    pass
os.waitpid(pid, 0)
sys.stdout.write(json.dumps(out.decode()).replace('\\\\r\\\\n', '\\\\r\\\\n\\n'))
`;
const child = path.join(__dirname, 'pty_child.js');
const r = spawnSync('python3', ['-c', driver, process.execPath, child, JSON.stringify(keys)],
                    { encoding: 'utf8', timeout: 120000 });
process.stdout.write(r.stdout + '\n');
