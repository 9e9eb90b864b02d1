// The prompt on a terminal (a pseudo-terminal made by python3's pty module), typed one key at a time:
// line editing (cursor keys, Ctrl+A/E/K/U/W), multi-line input, tab completion of globals and properties,
// Ctrl+C (clears the line; on an empty line the hint, twice exits), history kept in a file and recalled
// with the up key in a second session, and Ctrl+D with the exit code set. Each key is sent once the previous
// one was drawn (keys marked "~" draw nothing: they are followed by a pause instead).
// node-differs: zelk's own prompt (banner, no inline previews) and history file
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const driver = 'import os, pty, sys, struct, fcntl, termios, time, select, json' + `
keys = json.loads(sys.argv[2])
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1]])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 24, 80, 0, 0))
out = b''
def read_some(timeout):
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
state = 'data'
deadline = time.time() + 30
# Ready once the prompt is drawn by the line editor (after the first, plain one).
while b'\\x1b[0J> ' not in out and state != 'eof' and time.time() < deadline:
    state = read_some(0.1)
for k in keys:
    if state == 'eof':
        break
    if k.startswith('~'):
        # A key that draws nothing: sent on its own, then a pause.
        os.write(fd, k[1:].encode())
        time.sleep(1)
        continue
    before = len(out)
    os.write(fd, k.encode())
    deadline = time.time() + 30
    while state != 'eof' and len(out) == before and time.time() < deadline:
        state = read_some(0.1)
    # The rest of what is there now; the program handles each key whole before the next, so a later part
    # of its drawing still lands in order.
    while state == 'data':
        state = read_some(0.01)
    if state == 'quiet':
        state = 'data'
while state != 'eof' and read_some(10) == 'data':
    pass
_, status = os.waitpid(pid, 0)
text = json.dumps(out.decode()).replace('\\\\r\\\\n', '\\\\r\\\\n\\n')
end = ('signal ' + str(os.WTERMSIG(status))) if os.WIFSIGNALED(status) else ('exit ' + str(os.WEXITSTATUS(status)))
sys.stdout.write(text + '\\n' + end + '\\n')
`;

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelk-repl-'));
const history = path.join(dir, 'history');

function session(title, keys, env) {
  const r = spawnSync('python3', ['-c', driver, process.execPath, JSON.stringify(keys)], {
    encoding: 'utf8',
    timeout: 120000,
    env: { PATH: process.env.PATH, HOME: dir, TERM: 'xterm', ...env },
  });
  console.log(`== ${title}`);
  process.stdout.write(r.stdout);
  if (r.stderr) console.log('stderr:', r.stderr);
}

session('editing, multi-line, completion, Ctrl+C', [
  '40+2', '\x1b[D', '\x1b[D', '\x7f', '-', '\x05', '\r', // 40+2 edited to 4-+2
  'let o = {', '\r', 'ab: 1', '\r', '}', '\r',
  'o.', '~\t', '\t', 'a', '\t', '\r',
  'process.ver', '\t', '\t', '\x15',
  'xyz', '\x01', '\x0b', 'Math.ma', '\t', '(1, 9)', '\x17', ')', '\r',
  'abc', '\x03', '\x03',
  'process.exitCode = 7', '\r',
  '\x04',
], { ZELK_REPL_HISTORY: history });
console.log('history file:', JSON.stringify(fs.readFileSync(history, 'utf8')), (fs.statSync(history).mode & 0o777).toString(8));

session('history recalled; Ctrl+C twice exits', ['\x1b[A', '\x1b[A', '\x1b[B', '\r', '\x03', '\x03'],
        { ZELK_REPL_HISTORY: history });

session('history in the home directory by default, errors, .exit',
        ['null.x', '\r', 'throw 5', '\r', '.exit', '\r'], {});
console.log('default file:', JSON.stringify(fs.readFileSync(path.join(dir, '.zelk_repl_history'), 'utf8')));

session('history disabled', ['~\x1b[A', '2', '\r', '\x04'], { ZELK_REPL_HISTORY: '' });
console.log('unchanged:', JSON.stringify(fs.readFileSync(path.join(dir, '.zelk_repl_history'), 'utf8')));
// While an input runs the terminal is back in its normal mode, so Ctrl+C raises SIGINT and ends the
// program (instead of waiting unread behind an endless loop).
session('Ctrl+C during a long run', ['1+1', '\r', 'while (true) {}', '\r', '~', '\x03'], { ZELK_REPL_HISTORY: '' });
fs.rmSync(dir, { recursive: true });
