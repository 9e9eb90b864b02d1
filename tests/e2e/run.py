#!/usr/bin/env python3
"""Runs the end-to-end script cases of one or more folders under tests/e2e.

A case is NAME.js (or a folder NAME/ holding main.js and its fixtures) with:
  NAME.out    expected standard output (required)
  NAME.err    expected standard error (optional; unchecked when absent)
  NAME.code   expected exit code (optional; 0 when absent)
  NAME.args   the command line after "zelk", one argument per line (optional; default: the script path).
              {file} stands for the script's path and {dir} for the case's folder.
  NAME.stdin  standard input (optional; empty when absent)
In .out and .err, the token <*> matches any text within one line (paths, line:column, pids), and a line
holding only <**> matches any number of whole lines (stack frames).
Each case runs as its own process, in the case's folder, with a time-out.
Usage: run.py [--zelk PATH] [--filter TEXT] DIR...
"""
import argparse
import os
import re
import subprocess
import sys

TOKEN = "<*>"


def matches(expected, actual):
    if TOKEN not in expected and "<**>" not in expected:
        return expected == actual
    pieces = []
    for part in re.split(r"(^<\*\*>\n|<\*>)", expected, flags=re.M):
        if part == TOKEN:
            pieces.append("[^\n]*?")
        elif part == "<**>\n":
            pieces.append("(?:[^\n]*\n)*?")
        else:
            pieces.append(re.escape(part))
    return re.fullmatch("".join(pieces), actual, re.S) is not None


def read(path, binary=False):
    with open(path, "rb" if binary else "r", encoding=None if binary else "utf-8", newline="" if not binary else None) as f:
        return f.read()


def cases(folder):
    for entry in sorted(os.listdir(folder)):
        full = os.path.join(folder, entry)
        if entry.endswith(".js") and os.path.isfile(full):
            name = entry[:-3]
            if os.path.exists(os.path.join(folder, name + ".out")):
                yield name, full
        elif os.path.isdir(full) and os.path.exists(os.path.join(folder, entry + ".out")):
            yield entry, os.path.join(full, "main.js")


def run_case(zelk, folder, name, script, timeout):
    base = os.path.join(folder, name)
    case_dir = os.path.dirname(script)
    if os.path.exists(base + ".args"):
        args = [a.replace("{file}", script).replace("{dir}", case_dir)
                for a in read(base + ".args").split("\n") if a != ""]
    else:
        args = [script]
    stdin = read(base + ".stdin", binary=True) if os.path.exists(base + ".stdin") else b""
    try:
        p = subprocess.run([zelk] + args, input=stdin, capture_output=True, cwd=case_dir, timeout=timeout)
    except subprocess.TimeoutExpired:
        return [f"timed out after {timeout}s"]
    out = p.stdout.decode("utf-8", "replace")
    err = p.stderr.decode("utf-8", "replace")
    problems = []
    want_code = int(read(base + ".code").strip()) if os.path.exists(base + ".code") else 0
    if p.returncode != want_code:
        problems.append(f"exit code {p.returncode}, expected {want_code}")
    want_out = read(base + ".out")
    if not matches(want_out, out):
        problems.append("stdout differs:\n--- expected\n" + want_out + "\n--- actual\n" + out)
    if os.path.exists(base + ".err"):
        want_err = read(base + ".err")
        if not matches(want_err, err):
            problems.append("stderr differs:\n--- expected\n" + want_err + "\n--- actual\n" + err)
    if problems and not os.path.exists(base + ".err") and err:
        problems.append("stderr:\n" + err)
    return problems


def main():
    ap = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--zelk", default=os.path.join(here, "..", "..", "build", "zelk"))
    ap.add_argument("--filter", default="")
    ap.add_argument("--timeout", type=float, default=30)
    ap.add_argument("dirs", nargs="*")
    a = ap.parse_args()
    zelk = os.path.abspath(a.zelk)
    dirs = a.dirs or [os.path.join(here, d) for d in sorted(os.listdir(here)) if os.path.isdir(os.path.join(here, d))]
    failed = total = 0
    for d in dirs:
        d = os.path.abspath(d)
        for name, script in cases(d):
            if a.filter not in f"{os.path.basename(d)}/{name}":
                continue
            total += 1
            problems = run_case(zelk, d, name, script, a.timeout)
            if problems:
                failed += 1
                print(f"FAIL {os.path.basename(d)}/{name}")
                for pr in problems:
                    print("  " + pr.replace("\n", "\n  "))
    print(f"{total - failed}/{total} cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
