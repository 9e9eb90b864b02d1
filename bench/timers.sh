#!/bin/sh
# Runs bench/timers.js under node and under zelk (ZELK, default build/zelk) in the same run.
cd "$(dirname "$0")/.." || exit 1
ZELK=${ZELK:-build/zelk}
echo "== node $(node --version)"; node bench/timers.js
echo "== zelk ($ZELK)"; "$ZELK" bench/timers.js
