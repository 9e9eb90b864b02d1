#!/usr/bin/env bash
# util.inspect of a nested 1,000-key object, 1,000 times, in zelk and in node, in the same run.
#   bench/inspect.sh [count]        (needs build/zelk, or ZELK=path, and node; /usr/bin/time for CPU time)
# Each program prints its own wall time; the CPU line is the one to compare on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000}
zelk=${ZELK:-build/zelk}
for cmd in "$zelk bench/inspect.js $count" "node bench/inspect.js $count"; do
  echo "== $cmd"
  /usr/bin/time -f "cpu: %U s user, %S s system, peak RSS %M KB" $cmd 2>&1
done
