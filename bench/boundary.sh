#!/bin/sh
# Runs bench/boundary.js under node and under zelk (ZELK, default build/zelk) in the same run.
cd "$(dirname "$0")/.." || exit 1
ZELK=${ZELK:-build/zelk}
echo "== node $(node --version)"; env -i PATH="$PATH" HOME="$HOME" node bench/boundary.js
echo "== zelk ($ZELK)"; env -i PATH="$PATH" HOME="$HOME" "$ZELK" bench/boundary.js
