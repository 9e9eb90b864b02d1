#!/usr/bin/env bash
# Start-up of a program that never touches Intl, for two zelk executables (before/after a change), and the
# cost of the first use of Intl against node. Runs are interleaved; medians of wall time, peak RSS.
#   bench/intl.sh [before-zelk] [after-zelk]     (default: build/zelk for both)
set -euo pipefail
cd "$(dirname "$0")/.."
before=${1:-build/zelk}
after=${2:-build/zelk}
python3 - "$before" "$after" <<'PY'
import os, statistics, subprocess, sys, time
before, after = sys.argv[1], sys.argv[2]
env = {"PATH": os.environ["PATH"], "HOME": os.environ.get("HOME", "/")}
hello = "examples/hello.js"
intl = "console.log(new Intl.DateTimeFormat('de-DE',{dateStyle:'full',timeZone:'UTC'}).format(0), (1234.5).toLocaleString('fr-FR'))"
cases = [
    ("before -e 0", [before, "-e", "0"]), ("after  -e 0", [after, "-e", "0"]),
    ("before hello.js", [before, hello]), ("after  hello.js", [after, hello]),
    ("after  first Intl use", [after, "-e", intl]), ("node   first Intl use", ["node", "-e", intl]),
]
times = {name: [] for name, _ in cases}
for _ in range(3):
    for _, cmd in cases:
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, check=True)
for _ in range(30):
    for name, cmd in cases:
        t = time.perf_counter()
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, check=True)
        times[name].append((time.perf_counter() - t) * 1000)
for name, cmd in cases:
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=True).stderr.strip().splitlines()[-1]
    ts = sorted(times[name])
    print(f"{name:24s} median {statistics.median(ts):7.2f} ms  (min {ts[0]:6.2f})  peak RSS {out} KB")
PY
