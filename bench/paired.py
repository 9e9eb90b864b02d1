#!/usr/bin/env python3
"""Paired timing of zelk against node: each round runs both commands back to back, in alternating order,
under a minimal environment (env -i PATH HOME), so load on a shared machine hits both alike.

  bench/paired.py [--runs N] [--warmup N] ZELK_CMD NODE_CMD

Prints, per runtime, the median wall time with its min..max and interquartile range and the median peak
RSS (three extra runs under /usr/bin/time) and CPU time (from wait4), then the median of the per-round ratios zelk/node with their spread. On a
loaded machine the CPU-time ratio is the steadier figure; wall time is the one the goals are stated in.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import time


def run(cmd, env):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit(f"{shlex.join(cmd)} exited with {proc.returncode}")
    return elapsed * 1000.0, usage.ru_maxrss, (usage.ru_utime + usage.ru_stime) * 1000.0  # ms, KB, CPU ms


def peak_rss(cmd, env):
    """Peak RSS in KB through /usr/bin/time: wait4's figure from this script would include the size of the
    forked Python process before it execs."""
    out = subprocess.run(["/usr/bin/time", "-f", "%M", *cmd], env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True).stderr
    return int(out.strip().splitlines()[-1])


def quartiles(xs):
    if len(xs) < 4:
        return min(xs), max(xs)
    q = statistics.quantiles(xs, n=4)
    return q[0], q[2]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--warmup", type=int, default=2)
    ap.add_argument("zelk")
    ap.add_argument("node")
    a = ap.parse_args()
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/")}
    cmds = {"zelk": shlex.split(a.zelk), "node": shlex.split(a.node)}
    for _ in range(a.warmup):
        for c in cmds.values():
            run(c, env)
    times = {"zelk": [], "node": []}
    rss = {"zelk": [], "node": []}
    cpu = {"zelk": [], "node": []}
    ratios = []
    cpu_ratios = []
    for i in range(a.runs):
        order = ["zelk", "node"] if i % 2 == 0 else ["node", "zelk"]
        got = {}
        for name in order:
            ms, kb, cpu_ms = run(cmds[name], env)
            times[name].append(ms)
            rss[name].append(kb)
            cpu[name].append(cpu_ms)
            got[name] = (ms, cpu_ms)
        ratios.append(got["zelk"][0] / got["node"][0])
        cpu_ratios.append(got["zelk"][1] / max(got["node"][1], 0.001))
    for name in ("zelk", "node"):
        rss[name] = [peak_rss(cmds[name], env) for _ in range(3)]
        t = times[name]
        lo, hi = quartiles(t)
        print(f"{name:5} {statistics.median(t):9.2f} ms  (min {min(t):.2f}, max {max(t):.2f}, IQR {lo:.2f}..{hi:.2f})"
              f"  CPU {statistics.median(cpu[name]):.1f} ms  peak RSS {statistics.median(rss[name]) / 1024:.1f} MB (max {max(rss[name]) / 1024:.1f})   [{a.__dict__[name]}]")
    lo, hi = quartiles(ratios)
    print(f"ratio zelk/node time: median {statistics.median(ratios):.3f}  (IQR {lo:.3f}..{hi:.3f}, "
          f"min {min(ratios):.3f}, max {max(ratios):.3f}; {a.runs} paired rounds)")
    lo, hi = quartiles(cpu_ratios)
    print(f"ratio zelk/node CPU time (user+sys): median {statistics.median(cpu_ratios):.3f}  (IQR {lo:.3f}..{hi:.3f})")


if __name__ == "__main__":
    main()
