#!/bin/sh
# Runs bench/http_memory.js (400 uploads and 100 fetches of 10 MB) under node and zelk in the same run.
cd "$(dirname "$0")/.." || exit 1
ZELK=${ZELK:-build/zelk}
for mode in upload fetch; do
  echo "== node $(node --version) $mode"; env -i PATH="$PATH" HOME="$HOME" node bench/http_memory.js $mode
  echo "== zelk ($ZELK) $mode"; env -i PATH="$PATH" HOME="$HOME" "$ZELK" bench/http_memory.js $mode
done
