#!/bin/sh
# Start-up: `console.log("hello")` in zelk and node, paired rounds under a minimal environment.
#   bench/startup_hello.sh [runs]        (ZELK=path to pick another executable)
# Prints each runtime's median wall time and peak RSS, and the median zelk/node time ratio with its spread.
cd "$(dirname "$0")/.." || exit 1
exec python3 bench/paired.py --runs "${1:-30}" --warmup 3 "${ZELK:-build/zelk} bench/startup_hello.js" "node bench/startup_hello.js"
