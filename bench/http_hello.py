#!/usr/bin/env python3
"""Hello-world HTTP server throughput, zelk against node, in paired rounds on 127.0.0.1.

  bench/http_hello.py [--runs N] [--duration S] [--zelk PATH]

Each round starts each server (alternating which goes first) under env -i PATH HOME, drives it with
`wrk -t2 -c50 -dS` and reads its peak RSS (VmHWM) before stopping it. Prints the median requests/s and peak
RSS per runtime with their spread, and the median per-round ratios zelk/node.
"""
import argparse
import os
import re
import signal
import statistics
import subprocess


def serve_and_measure(cmd, env, duration):
    proc = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
    try:
        port = int(proc.stdout.readline().strip())
        out = subprocess.run(["wrk", "-t2", "-c50", f"-d{duration}s", f"http://127.0.0.1:{port}/"],
                             capture_output=True, text=True, check=True).stdout
        rps = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
        errors = re.search(r"Socket errors:.*|Non-2xx.*", out)
        with open(f"/proc/{proc.pid}/status") as f:
            hwm = int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))
        return rps, hwm, errors.group(0) if errors else None
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.wait()


def spread(xs):
    q = statistics.quantiles(xs, n=4) if len(xs) >= 4 else [min(xs), 0, max(xs)]
    return f"min {min(xs):.0f}, max {max(xs):.0f}, IQR {q[0]:.0f}..{q[2]:.0f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=10)
    ap.add_argument("--duration", type=int, default=5)
    ap.add_argument("--zelk", default=os.environ.get("ZELK", "build/zelk"))
    a = ap.parse_args()
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/")}
    cmds = {"zelk": [a.zelk, "bench/http_hello.js"], "node": ["node", "bench/http_hello.js"]}
    rps = {"zelk": [], "node": []}
    rss = {"zelk": [], "node": []}
    rps_ratio, rss_ratio = [], []
    for i in range(a.runs):
        got = {}
        for name in (["zelk", "node"] if i % 2 == 0 else ["node", "zelk"]):
            r, m, err = serve_and_measure(cmds[name], env, a.duration)
            if err:
                print(f"round {i} {name}: {err}")
            rps[name].append(r)
            rss[name].append(m)
            got[name] = (r, m)
        rps_ratio.append(got["zelk"][0] / got["node"][0])
        rss_ratio.append(got["zelk"][1] / got["node"][1])
    for name in ("zelk", "node"):
        print(f"{name:5} {statistics.median(rps[name]):9.0f} requests/s ({spread(rps[name])})  "
              f"server peak RSS {statistics.median(rss[name]) / 1024:.1f} MB")
    q = statistics.quantiles(rps_ratio, n=4)
    print(f"ratio zelk/node requests/s: median {statistics.median(rps_ratio):.3f} (IQR {q[0]:.3f}..{q[2]:.3f}, "
          f"min {min(rps_ratio):.3f}, max {max(rps_ratio):.3f}; {a.runs} paired rounds, wrk -t2 -c50 -d{a.duration}s)")
    print(f"ratio zelk/node server peak RSS: median {statistics.median(rss_ratio):.3f}")


if __name__ == "__main__":
    main()
