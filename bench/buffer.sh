#!/bin/sh
# Runs bench/buffer.js under node and under zelk (ZELK, default build/zelk) in the same run.
cd "$(dirname "$0")/.." || exit 1
ZELK=${ZELK:-build/zelk}
echo "== node $(node --version)"; node bench/buffer.js
echo "== zelk ($ZELK)"; "$ZELK" bench/buffer.js
