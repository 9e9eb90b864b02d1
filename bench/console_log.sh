#!/bin/sh
# console.log of 100,000 small nested objects in zelk and node, stdout to /dev/null, paired rounds under a
# minimal environment.
#   bench/console_log.sh [runs] [count]        (ZELK=path to pick another executable)
cd "$(dirname "$0")/.." || exit 1
count=${2:-100000}
exec python3 bench/paired.py --runs "${1:-10}" --warmup 1 "${ZELK:-build/zelk} bench/console_log.js $count" "node bench/console_log.js $count"
