# Runs a program in a pseudo-terminal (60x24), types the keys given as a JSON list (one write each, a pause
# after each), and prints everything the program drew, as a Python string literal.
#   python3 pty_drive.py '["a", "\r"]' program args...
import fcntl, json, os, pty, select, struct, sys, termios, time

keys = json.loads(sys.argv[1])
pid, fd = pty.fork()
if pid == 0:
    os.execvp(sys.argv[2], sys.argv[2:])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 24, 60, 0, 0))
out = b''


def pump(seconds):
    global out
    end = time.time() + seconds
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                data = os.read(fd, 4096)
            except OSError:
                return False
            if not data:
                return False
            out += data
    return True


pump(1.5)
for key in keys:
    os.write(fd, key.encode())
    if not pump(0.5):
        break
pump(1.0)
try:
    os.kill(pid, 9)
except OSError:
    pass
os.waitpid(pid, 0)
print(repr(out.decode(errors='replace')))
