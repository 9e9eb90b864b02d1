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

Reference mode (--reference node) runs every case under node instead, with a minimal environment, and
reports where node's output differs from the expected files: expected outputs are meant to be node's.
A case that is meant to differ says so in its script with a comment, and a reason:
  // node-differs: REASON                whole case (output, errors and exit code) is not compared
  // node-differs-stderr: REASON         standard error is not compared (output and exit code are)
  // node-differs-line "TEXT": REASON    output lines (stdout and stderr) holding TEXT are left out on
                                         both sides before comparing
Usage: run.py [--zelk PATH] [--reference NODE] [--filter TEXT] DIR...
"""
import argparse
import difflib
import os
import re
import shutil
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


MARK_CASE = re.compile(r"//\s*node-differs:\s*(\S.*)$", re.M)
MARK_STDERR = re.compile(r"//\s*node-differs-stderr:\s*(\S.*)$", re.M)
MARK_LINE = re.compile(r'//\s*node-differs-line\s+"((?:[^"\\]|\\.)*)"\s*:\s*(\S.*)$', re.M)


def markers(script):
    """(whole case differs, standard error differs, [texts of lines that differ]) from the case's script."""
    try:
        text = read(script)
    except OSError:
        return False, False, []
    lines = [m.group(1).replace('\\"', '"').replace("\\\\", "\\") for m in MARK_LINE.finditer(text)]
    return MARK_CASE.search(text) is not None, MARK_STDERR.search(text) is not None, lines


def drop_lines(text, needles):
    if not needles:
        return text
    return "".join(l for l in text.splitlines(True) if not any(n in l for n in needles))


def differs(stream, want, got, reference):
    if not reference:
        return f"{stream} differs:\n--- expected\n" + want + "\n--- actual\n" + got
    # Against the reference, only the lines that differ (expected lines holding <*> show up as well).
    diff = difflib.unified_diff(want.splitlines(True), got.splitlines(True), "expected", reference, n=1)
    return f"{stream} differs:\n" + "".join(diff)


def run_case(zelk, folder, name, script, timeout, reference=None):
    base = os.path.join(folder, name)
    case_dir = os.path.dirname(script)
    if os.path.exists(base + ".args"):
        args = [a.replace("{file}", script).replace("{dir}", case_dir)
                for a in read(base + ".args").split("\n") if a != ""]
    else:
        args = [script]
    stdin = read(base + ".stdin", binary=True) if os.path.exists(base + ".stdin") else b""
    needles = []
    env = None
    skip_err = False
    if reference:
        whole, skip_err, needles = markers(script)
        if whole:
            return None
        env = {"PATH": os.environ.get("PATH", ""), "HOME": os.environ.get("HOME", "")}
    try:
        p = subprocess.run([reference or zelk] + args, input=stdin, capture_output=True, cwd=case_dir,
                           timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        return [f"timed out after {timeout}s"]
    out = p.stdout.decode("utf-8", "replace")
    err = p.stderr.decode("utf-8", "replace")
    problems = []
    want_code = int(read(base + ".code").strip()) if os.path.exists(base + ".code") else 0
    if p.returncode != want_code:
        problems.append(f"exit code {p.returncode}, expected {want_code}")
    want_out = read(base + ".out")
    if needles:
        want_out, out, err = drop_lines(want_out, needles), drop_lines(out, needles), drop_lines(err, needles)
    if not matches(want_out, out):
        problems.append(differs("stdout", want_out, out, reference))
    if os.path.exists(base + ".err") and not skip_err:
        want_err = drop_lines(read(base + ".err"), needles)
        if not matches(want_err, err):
            problems.append(differs("stderr", want_err, err, reference))
    if problems and not os.path.exists(base + ".err") and err and not skip_err:
        problems.append("stderr:\n" + err)
    return problems


def main():
    ap = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--zelk", default=os.path.join(here, "..", "..", "build", "zelk"))
    ap.add_argument("--reference", default=None, help="run the cases under this node executable instead")
    ap.add_argument("--filter", default="")
    ap.add_argument("--timeout", type=float, default=30)
    ap.add_argument("dirs", nargs="*")
    a = ap.parse_args()
    zelk = os.path.abspath(a.zelk)
    dirs = a.dirs or [os.path.join(here, d) for d in sorted(os.listdir(here)) if os.path.isdir(os.path.join(here, d))]
    reference = None
    if a.reference:
        reference = shutil.which(a.reference) or os.path.abspath(a.reference)
    failed = total = marked = 0
    for d in dirs:
        d = os.path.abspath(d)
        for name, script in cases(d):
            if a.filter not in f"{os.path.basename(d)}/{name}":
                continue
            total += 1
            problems = run_case(zelk, d, name, script, a.timeout, reference)
            if problems is None:
                marked += 1
                continue
            if problems:
                failed += 1
                print(f"FAIL {os.path.basename(d)}/{name}")
                for pr in problems:
                    print("  " + pr.replace("\n", "\n  "))
    if reference:
        print(f"{total - failed - marked}/{total} cases match {a.reference}; {marked} marked as differing")
    else:
        print(f"{total - failed}/{total} cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
