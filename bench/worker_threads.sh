#!/bin/sh
# Runs bench/worker_threads.js under node and under zelk (ZELK, default build/zelk) in the same run, each
# with a minimal environment, plus the peak RSS of each whole run.
cd "$(dirname "$0")/.." || exit 1
ZELK=${ZELK:-build/zelk}
for run in 1 2; do
  echo "== node $(node --version) (run $run)"; env -i PATH="$PATH" HOME="$HOME" /usr/bin/time -f "peak RSS %M KB" node bench/worker_threads.js
  echo "== zelk ($ZELK) (run $run)"; env -i PATH="$PATH" HOME="$HOME" /usr/bin/time -f "peak RSS %M KB" "$ZELK" bench/worker_threads.js
done
